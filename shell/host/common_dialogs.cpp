/*
 * Passes the Save As and print dialogs to the backend and holds the Save As rules that need no
 * window. FileTypes splits the caller's filter for display, CheckSaveAsChoice judges a chosen
 * path, and FillSaveAsRecord writes an accepted one back. The file system is reached only through
 * the callbacks in TSaveAsFiles, and paths are handled purely as text.
 */
#include "shell/host/common_dialogs.h"

#include <algorithm>

#include "shell/base/text_bytes.h"
#include "shell/host/dialog_backend.h"

bool GetSaveFileName(TOpenFileName& record) {
    return DialogBackend().GetSaveFileName(record);
}

bool PrintDlg(TPrintDlg& record) {
    return DialogBackend().PrintDlg(record);
}

// Walks the pairs by stepping over each NUL. "Text\0*.txt; *.asc\0\0" gives one type, "Text", with
// the patterns "*.txt" and "*.asc". Null gives no types.
std::vector<TFileType> FileTypes(const char* filter) {
    std::vector<TFileType> types;
    if (filter == nullptr) {
        return types;
    }
    for (const char* at = filter; *at != '\0';) {
        TFileType type;
        type.Description = at;
        at += type.Description.size() + 1;
        // A description with no patterns after it ends the list and is dropped, since an empty
        // text here looks the same as the closing NUL.
        if (*at == '\0') {
            break;
        }
        const std::string patterns = at;
        at += patterns.size() + 1;
        std::size_t start = 0;
        while (start <= patterns.size()) {
            const std::size_t end = std::min(patterns.find(';', start), patterns.size());
            std::string pattern = patterns.substr(start, end - start);
            // For a piece of spaces only, the search gives npos and everything is erased; the next
            // line then gets npos + 1, which is 0, and leaves it empty.
            pattern.erase(0, pattern.find_first_not_of(' '));
            pattern.erase(pattern.find_last_not_of(' ') + 1);
            if (!pattern.empty()) {
                type.Patterns.push_back(pattern);
            }
            start = end + 1;
        }
        types.push_back(std::move(type));
    }
    return types;
}

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The order matters: the default extension is added first, so that the folder, length and
// overwrite checks all see the final path. "/d/notes" with "txt" becomes "/d/notes.txt", unless
// "/d/notes" exists. Only the last part is searched for a dot, so one in a folder's name does not
// count.
TSaveAsVerdict CheckSaveAsChoice(const TOpenFileName& record, const std::string& path,
                                 const TSaveAsFiles& files) {
    if (files.IsFolder(path)) {
        return {TSaveAsVerdict::OpenFolder, path, ""};
    }
    std::string chosen = path;
    if (record.DefExt != nullptr && *record.DefExt != '\0' && !files.Exists(chosen) &&
        NameOf(chosen).find('.') == std::string::npos) {
        chosen += std::string(".") + record.DefExt;
    }
    const std::string folder = FolderOf(chosen);
    if ((record.Flags & OFN_PATHMUSTEXIST) != 0 && !files.IsFolder(folder)) {
        return {TSaveAsVerdict::Refuse, chosen, "The folder \"" + folder + "\" does not exist."};
    }
    // The terminating NUL needs a byte too: the 12 bytes of "/d/notes.txt" fit a buffer of 13 but
    // not one of 12. A size of 0 turns this check off.
    if (record.MaxFile > 0 && chosen.size() >= static_cast<std::size_t>(record.MaxFile)) {
        return {TSaveAsVerdict::Refuse, chosen, "The path \"" + chosen + "\" is too long."};
    }
    if ((record.Flags & OFN_OVERWRITEPROMPT) != 0 && files.Exists(chosen)) {
        return {TSaveAsVerdict::AskReplace, chosen,
                NameOf(chosen) + " already exists.\rDo you want to replace it?"};
    }
    return {TSaveAsVerdict::Accept, chosen, ""};
}

void FillSaveAsRecord(TOpenFileName& record, const std::string& path, int filterIndex) {
    CopyToBuffer(path, record.File, record.MaxFile);
    CopyToBuffer(NameOf(path), record.FileTitle, record.MaxFileTitle);
    // An index below 1 names no type, so the record keeps its own.
    if (filterIndex >= 1) {
        record.FilterIndex = filterIndex;
    }
}

// "../c//./d" against "/a/b" gives "/a/c/d". Symbolic links are not resolved: ".." just drops the
// part before it, and at the root it does nothing. The result starts with a slash and ends in one
// only when it is the root itself.
std::string CleanPath(const std::string& folder, const std::string& path) {
    const std::string whole = !path.empty() && path.front() == '/' ? path : folder + "/" + path;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= whole.size()) {
        const std::size_t end = std::min(whole.find('/', start), whole.size());
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string clean;
    for (const std::string& part : parts) {
        clean += "/" + part;
    }
    return clean.empty() ? "/" : clean;
}
