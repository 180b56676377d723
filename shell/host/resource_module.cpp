/*
 * Finds templates, icons and strings by walking the lists of the one registered module. Only a
 * pointer to the module is kept, so it must stay alive as long as look-ups are made. A missing
 * template or string ends in Misuse, while a missing icon gives nullptr.
 */
#include "shell/host/resource_module.h"

#include <string>

#include "shell/base/misuse.h"
#include "shell/base/text_bytes.h"

namespace {
const TResourceModule* CurrentModule = nullptr;
}

void SetResourceModule(const TResourceModule* module) {
    CurrentModule = module;
}

const TResourceModule& ResourceModule() {
    if (CurrentModule == nullptr) {
        Misuse("no resource module is registered: call SetResourceModule before creating windows");
    }
    return *CurrentModule;
}

const TDialogTemplate& FindTemplate(std::string_view name) {
    for (const TDialogTemplate& dialogTemplate : ResourceModule().Templates) {
        if (name == dialogTemplate.Name) {
            return dialogTemplate;
        }
    }
    Misuse("the resource module has no dialog template named \"" + std::string(name) + "\"");
}

const TIconResource* FindIcon(std::string_view name) {
    for (const TIconResource& icon : ResourceModule().Icons) {
        if (name == icon.Name) {
            return &icon;
        }
    }
    return nullptr;
}

const char* FindString(unsigned id) {
    for (const TStringResource& string : ResourceModule().Strings) {
        if (string.Id == id) {
            return string.Text;
        }
    }
    Misuse("the resource module has no string " + std::to_string(id));
}

std::string FillString(unsigned id, std::initializer_list<std::string_view> values) {
    const std::string_view format = FindString(id);
    std::string text;
    std::size_t from = 0;
    const std::string_view* value = values.begin();
    // The search runs over the format, not the text built so far, so a "%s" inside a value is left
    // as it is.
    for (std::size_t at = format.find("%s"); at != std::string_view::npos;
         at = format.find("%s", from)) {
        if (value == values.end()) {
            break;
        }
        text.append(format.substr(from, at - from)).append(*value++);
        from = at + 2;
    }
    // Placeholders and values must run out together: "%s of %s" with one value still has a "%s"
    // after `from`, and with three values one is left over.
    if (value != values.end() || format.find("%s", from) != std::string_view::npos) {
        Misuse("string " + std::to_string(id) + " does not take " + std::to_string(values.size()) +
               " values");
    }
    return text.append(format.substr(from));
}

int LoadString(unsigned id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    // Searches by itself instead of using FindString, which would stop the program on an unknown
    // ID; here that leaves an empty string in the buffer.
    for (const TStringResource& string : ResourceModule().Strings) {
        if (string.Id == id) {
            return CopyToBuffer(string.Text, buffer, size);
        }
    }
    buffer[0] = '\0';
    return 0;
}
