// A fresh temporary folder per test, removed with everything in it afterwards, and small
// helpers to read and write its files byte for byte.
#pragma once

#include <string>
#include <vector>

class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    const std::string& Path() const { return Dir; }  // without a trailing slash
    std::string File(const std::string& name) const { return Dir + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    // The file's bytes; "<missing>" when it does not exist.
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

  private:
    std::string Dir;
};

// The names of the data-file layer's temporaries (".hourvane.*") in `folder`, sorted.
std::vector<std::string> TemporariesIn(const std::string& folder);
