#include "shell/base/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/base/text_bytes.h"

namespace {

icu::UnicodeString DecodeName(std::string_view bytes) {
    const std::string text = TextAsUtf8(bytes);
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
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
icu::Collator* NameCollator() {
    static icu::Collator* const collator = [] {
        const std::string name = CollationLocaleName();
        const icu::Locale locale =
            name.empty() ? icu::Locale::getRoot() : icu::Locale::createCanonical(name.c_str());
        UErrorCode status = U_ZERO_ERROR;
        icu::Collator* made = icu::Collator::createInstance(locale, status);
        if (U_FAILURE(status)) {
            delete made;
            status = U_ZERO_ERROR;
            made = icu::Collator::createInstance(icu::Locale::getRoot(), status);
            if (U_FAILURE(status)) {
                delete made;
                return static_cast<icu::Collator*>(nullptr);
            }
        }
        made->setStrength(icu::Collator::TERTIARY);
        made->setAttribute(UCOL_CASE_FIRST, UCOL_LOWER_FIRST, status);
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
icu::UnicodeString WithoutLightMarks(const icu::UnicodeString& text) {
    icu::UnicodeString bare(text);
    for (const char16_t mark : {u'-', u'\'', u'\u2010', u'\u2011', u'\u2019'}) {
        bare.findAndReplace(icu::UnicodeString(mark), icu::UnicodeString());
    }
    return bare;
}

}  // namespace

int lstrcmp(const char* a, const char* b) {
    const std::string_view left(a != nullptr ? a : "");
    const std::string_view right(b != nullptr ? b : "");
    icu::Collator* collator = NameCollator();
    if (collator == nullptr) {
        return ByteOrder(left, right);
    }
    const icu::UnicodeString leftText = DecodeName(left);
    const icu::UnicodeString rightText = DecodeName(right);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result =
        collator->compare(WithoutLightMarks(leftText), WithoutLightMarks(rightText), status);
    if (U_SUCCESS(status) && result == UCOL_EQUAL) {
        result = collator->compare(leftText, rightText, status);
    }
    if (U_FAILURE(status)) {
        return ByteOrder(left, right);
    }
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}
