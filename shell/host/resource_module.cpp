/*
 * Looks up templates, icons and strings by linear search in the one registered module. Only a
 * pointer to the module is kept and results refer into it, so it must outlive their use. A missing
 * template stops the program, while a missing icon or string is reported to the caller.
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

int LoadString(unsigned id, char* buffer, int size) {
    // Without room for even the terminator, the buffer is left untouched.
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    for (const TStringResource& string : ResourceModule().Strings) {
        if (string.Id == id) {
            return CopyToBuffer(string.Text, buffer, size);
        }
    }
    // An unknown id still leaves a terminated, empty string in the buffer.
    buffer[0] = '\0';
    return 0;
}
