// The common dialogs the program calls, Save As and the print dialog, with their records, and
// the printer device context a print dialog returns. The dialogs themselves are the backend's.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/host/platform_constants.h"

class TWindow;

struct TOpenFileName {
    TWindow* Owner = nullptr;
    const char* Filter = nullptr;  // pairs of NUL-terminated texts, ending in two NULs
    int FilterIndex = 1;           // 1-based
    char* File = nullptr;          // in: preset name; out: chosen path
    int MaxFile = 0;
    char* FileTitle = nullptr;  // out: the chosen name without its folder
    int MaxFileTitle = 0;
    const char* InitialDir = nullptr;
    const char* Title = nullptr;
    const char* DefExt = nullptr;
    unsigned Flags = 0;
};
// Runs the Save As dialog; false when the user cancelled.
bool GetSaveFileName(TOpenFileName& record);

// The types a Save As filter offers: what the dialog shows, and the patterns of each ("*.txt").
struct TFileType {
    std::string Description;
    std::vector<std::string> Patterns;
};
std::vector<TFileType> FileTypes(const char* filter);

// What every backend's Save As makes of the path the user chose (an absolute path, as bytes):
// a folder is opened; a name without an extension that does not exist gets the default one;
// the folder must exist with OFN_PATHMUSTEXIST; the path must fit the record's buffer; an
// existing file is replaced only when the user agrees with OFN_OVERWRITEPROMPT. The backend
// shows the messages (exclamation boxes; the question is Yes/No, No default).
struct TSaveAsFiles {
    std::function<bool(const std::string& path)> Exists;
    std::function<bool(const std::string& path)> IsFolder;
};
struct TSaveAsVerdict {
    enum TKind { Accept, OpenFolder, Refuse, AskReplace } Kind = Accept;
    std::string Path;     // what is accepted, opened or asked about
    std::string Message;  // Refuse and AskReplace: the box's text
};
TSaveAsVerdict CheckSaveAsChoice(const TOpenFileName& record, const std::string& path,
                                 const TSaveAsFiles& files);
// The chosen path, its name and the chosen type (1-based) written into the record.
void FillSaveAsRecord(TOpenFileName& record, const std::string& path, int filterIndex);
// `path` made absolute against `folder` and cleaned of "." and ".." parts and doubled slashes.
std::string CleanPath(const std::string& folder, const std::string& path);

struct TTextMetric {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

struct TDocInfo {
    std::string DocName;
    const char* Output = nullptr;  // nullptr: no output file
    // A later document of a context printing to a PDF file goes beside the first one's file:
    // under this name, or without one under the first free "name-2.pdf" after the first's.
    std::string PdfFileName{};
};

// A printer device context, implemented by each backend.
class TPrintDC {
  public:
    virtual ~TPrintDC() = default;
    virtual bool GetTextMetrics(TTextMetric& metrics) = 0;
    virtual int GetDeviceCaps(int index) = 0;
    virtual int StartDoc(const TDocInfo& info) = 0;                 // > 0 on success
    virtual int StartPage() = 0;                                    // > 0 on success
    virtual bool TextOut(int x, int y, std::string_view text) = 0;  // top-left corner
    virtual int EndPage() = 0;                                      // > 0 on success
    virtual int EndDoc() = 0;                                       // > 0 on success
};

// The printer and settings chosen in a print dialog; opaque to the program.
class TPrinterSettings {
  public:
    virtual ~TPrinterSettings() = default;
};

struct TPrintDlg {
    TWindow* Owner = nullptr;
    unsigned Flags = 0;
    std::shared_ptr<TPrinterSettings> DevMode;  // "GlobalFree" is reset()
    std::shared_ptr<TPrinterSettings> DevNames;
    std::unique_ptr<TPrintDC> DC;  // "DeleteDC" is reset()
    // The file a PDF printer proposes; empty: the backend's choice in the program's folder.
    std::string ProposedOutputFile;
};
// Runs the print or printer setup dialog; false when the user cancelled.
bool PrintDlg(TPrintDlg& record);
