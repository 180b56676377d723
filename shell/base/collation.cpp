#include "shell/base/collation.h"

#include <dlfcn.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/uvernum.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/base/text_bytes.h"

namespace {

// ICU is loaded the first time two names are compared (a sort by name), not at every start:
// its libraries take longer to map than the terminal takes to draw its first screen. Its C
// entry points carry the version they were built with: ICU's headers rename each name, and the
// text of the renamed name is what the library holds.
#define HOURVANE_TEXT(x) HOURVANE_TEXT2(x)
#define HOURVANE_TEXT2(x) #x

struct TIcuCollation {
    decltype(&ucol_open) Open = nullptr;
    decltype(&ucol_close) Close = nullptr;
    decltype(&ucol_setStrength) SetStrength = nullptr;
    decltype(&ucol_setAttribute) SetAttribute = nullptr;
    decltype(&ucol_strcollUTF8) CompareUtf8 = nullptr;
    decltype(&uloc_canonicalize) Canonicalize = nullptr;
};

template <typename TFunction>
bool Find(void* library, const char* name, TFunction& function) {
    function = reinterpret_cast<TFunction>(library != nullptr ? dlsym(library, name) : nullptr);
    return function != nullptr;
}

// The collation functions, or nullptr where ICU cannot be loaded.
const TIcuCollation* IcuCollation() {
    static const TIcuCollation* const loaded = []() -> const TIcuCollation* {
        static TIcuCollation icu;
        void* library =
            dlopen("libicui18n.so." HOURVANE_TEXT(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
        void* common =
            dlopen("libicuuc.so." HOURVANE_TEXT(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
        const bool found = Find(library, HOURVANE_TEXT(ucol_open), icu.Open) &&
                           Find(library, HOURVANE_TEXT(ucol_close), icu.Close) &&
                           Find(library, HOURVANE_TEXT(ucol_setStrength), icu.SetStrength) &&
                           Find(library, HOURVANE_TEXT(ucol_setAttribute), icu.SetAttribute) &&
                           Find(library, HOURVANE_TEXT(ucol_strcollUTF8), icu.CompareUtf8) &&
                           Find(common, HOURVANE_TEXT(uloc_canonicalize), icu.Canonicalize);
        return found ? &icu : nullptr;
    }();
    return loaded;
}

// The locale whose collation the user expects: LC_ALL, then LC_COLLATE, then LANG, as the C
// library decides; "C" and "POSIX" have no language and take the root collation.
std::string CollationLocaleName() {
    std::string name;
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX") {
        name.clear();
    }
    return name;
}

// Built once per process. ICU's default alternate = non-ignorable stays, so blanks and
// punctuation other than the light marks below count at the first level and sort before
// digits and letters, as the original word order has them. Case weighs at
// the third level only, lower case first in every locale (Danish, say, would put upper case
// first).
UCollator* NameCollator(const TIcuCollation& icu) {
    static UCollator* const collator = [&icu]() -> UCollator* {
        const std::string name = CollationLocaleName();
        char canonical[ULOC_FULLNAME_CAPACITY] = "";
        UErrorCode status = U_ZERO_ERROR;
        if (!name.empty()) {
            icu.Canonicalize(name.c_str(), canonical, sizeof canonical, &status);
            if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
                canonical[0] = '\0';
            }
            status = U_ZERO_ERROR;
        }
        UCollator* made = icu.Open(canonical, &status);
        if (U_FAILURE(status)) {
            icu.Close(made);
            status = U_ZERO_ERROR;
            made = icu.Open("", &status);
            if (U_FAILURE(status)) {
                icu.Close(made);
                return nullptr;
            }
        }
        icu.SetStrength(made, UCOL_TERTIARY);
        icu.SetAttribute(made, UCOL_CASE_FIRST, UCOL_LOWER_FIRST, &status);
        return made;
    }();
    return collator;
}

int ByteOrder(std::string_view left, std::string_view right) {
    return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
}

// Hyphens and apostrophes are weighed lightly, as in the original word order: "coop" and
// "co-op" stand together, "ab" before "a-z". A name is compared without them first, and only
// names equal that way are told apart with them.
std::string WithoutLightMarks(std::string_view utf8) {
    std::string bare;
    bare.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::string_view rest = utf8.substr(at);
        std::size_t mark = 0;
        if (rest[0] == '-' || rest[0] == '\'') {
            mark = 1;
        } else {
            for (const std::string_view wide : {"\u2010", "\u2011", "\u2019"}) {
                if (rest.substr(0, wide.size()) == wide) {
                    mark = wide.size();
                }
            }
        }
        if (mark == 0) {
            bare.push_back(rest[0]);
            mark = 1;
        }
        at += mark;
    }
    return bare;
}

UCollationResult Compare(const TIcuCollation& icu, UCollator* collator, std::string_view left,
                         std::string_view right, UErrorCode& status) {
    return icu.CompareUtf8(collator, left.data(), static_cast<int32_t>(left.size()), right.data(),
                           static_cast<int32_t>(right.size()), &status);
}

}  // namespace

int lstrcmp(const char* a, const char* b) {
    const std::string_view left(a != nullptr ? a : "");
    const std::string_view right(b != nullptr ? b : "");
    const TIcuCollation* icu = IcuCollation();
    UCollator* collator = icu != nullptr ? NameCollator(*icu) : nullptr;
    if (collator == nullptr) {
        return ByteOrder(left, right);
    }
    const std::string leftText = TextAsUtf8(left);
    const std::string rightText = TextAsUtf8(right);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result =
        Compare(*icu, collator, WithoutLightMarks(leftText), WithoutLightMarks(rightText), status);
    if (U_SUCCESS(status) && result == UCOL_EQUAL) {
        result = Compare(*icu, collator, leftText, rightText, status);
    }
    if (U_FAILURE(status)) {
        return ByteOrder(left, right);
    }
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}
