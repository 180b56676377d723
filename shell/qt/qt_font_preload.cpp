/*
 * Runs FcInit on its own thread; joining only while joinable lets the destructor call Wait again.
 */
#include "shell/qt/qt_font_preload.h"

#include <fontconfig/fontconfig.h>

TFontConfigPreload::TFontConfigPreload() : Loader([] { FcInit(); }) {}

TFontConfigPreload::~TFontConfigPreload() {
    Wait();
}

void TFontConfigPreload::Wait() {
    if (Loader.joinable()) {
        Loader.join();
    }
}
