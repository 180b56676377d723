// A fresh temporary folder per test, removed with everything in it afterwards, and small
// helpers to read and write its files byte for byte. A death test's child dies before it can
// remove its own folder, so the folder of such a child is named for the test process that
// started it, and that process removes it with its own folder.
#pragma once

#include <string>
#include <vector>

// Who must reach the folder: its owner only, or also other users (the unprivileged user of a
// test run as root, the print service's user). Others cannot pass through a private TMPDIR,
// such as one from mktemp -d, so a folder for them is made in /tmp then.
enum class TReach { Owner, Everyone };

class TTempDir {
  public:
    explicit TTempDir(TReach reach = TReach::Owner);
    // A folder made by someone else (a process that outlives this one), used through the same
    // helpers and left in place.
    explicit TTempDir(std::string borrowed);
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::string& Path() const { return Dir; }  // without a trailing slash
    std::string File(const std::string& name) const { return Dir + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    // The file's bytes; "<missing>" when it does not exist.
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

  private:
    std::string Dir;
    bool Owned = true;
};

// The names of the data-file layer's temporaries (".hourvane.*") in `folder`, sorted.
std::vector<std::string> TemporariesIn(const std::string& folder);
