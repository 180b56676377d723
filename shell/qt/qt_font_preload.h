// Loads fontconfig's configuration and its font caches on a thread of its own, so that the
// work overlaps the start of Qt; the first text the Qt backend measures then finds them
// loaded. It changes no font: the configuration loaded is the one Qt would load itself.
#pragma once

#include <thread>

class TFontConfigPreload {
  public:
    TFontConfigPreload();
    // Waits for the loading, as Wait does.
    ~TFontConfigPreload();
    TFontConfigPreload(const TFontConfigPreload&) = delete;
    TFontConfigPreload& operator=(const TFontConfigPreload&) = delete;

    // Returns once the configuration is loaded. Call it before Qt first looks at a font:
    // fontconfig lets two threads load at once, and the one that loses loads for nothing.
    void Wait();

  private:
    std::thread Loader;
};
