/*
 * Gathers templates, strings and icons into one module, built on first call.
 */
#include "resources/module.h"

#include "resources/templates.h"

const TResourceModule& ProgramModule() {
    static const TResourceModule module{ProgramTemplates(), ProgramStrings(), ProgramIcons()};
    return module;
}
