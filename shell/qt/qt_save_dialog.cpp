#include "shell/qt/qt_save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

#include "shell/base/text_bytes.h"
#include "shell/host/program_facts.h"
#include "shell/qt/qt_message_box.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/qt_title_bar.h"

namespace {

// The record's pairs of description and patterns as Qt's name filters. A pattern "*.*" meant
// every file where every name had an extension; here that is "*".
struct TNameFilters {
    QStringList Filters;       // "description (patterns)", as Qt takes them
    QStringList Descriptions;  // what the dialog shows of them
};

TNameFilters NameFilters(const char* filter) {
    TNameFilters filters;
    for (const TFileType& type : FileTypes(filter)) {
        QStringList patterns;
        for (const std::string& pattern : type.Patterns) {
            patterns << (pattern == "*.*" ? QStringLiteral("*") : FromHostText(pattern));
        }
        const QString description = FromHostText(type.Description);
        filters.Filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                               QLatin1Char(')');
        filters.Descriptions << description.simplified();
    }
    return filters;
}

// Qt's own acceptance leaves the default extension off a name it matched in the folder's
// model, and takes a name in a folder that does not exist; this one decides itself.
class THostSaveDialog : public QFileDialog {
  public:
    THostSaveDialog(QWidget* owner, const TOpenFileName& record, const TModalHook& hook)
        : QFileDialog(owner), Hook(hook) {
        Rules.Flags = record.Flags;
        Rules.MaxFile = record.MaxFile;
        if (record.DefExt != nullptr) {
            DefaultExtension = record.DefExt;
        }
    }

    const QString& Chosen() const { return ChosenPath; }

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) {
            return;
        }
        const auto info = [](const std::string& path) { return QFileInfo(FromHostPath(path)); };
        const TSaveAsFiles probe{
            [&](const std::string& path) { return info(path).exists(); },
            [&](const std::string& path) { return info(path).isDir(); },
        };
        Rules.DefExt = DefaultExtension.c_str();
        const TSaveAsVerdict verdict = CheckSaveAsChoice(
            Rules, ToHostPath(QFileInfo(files.first()).absoluteFilePath()), probe);
        switch (verdict.Kind) {
            case TSaveAsVerdict::OpenFolder:
                QFileDialog::accept();  // opens the folder
                return;
            case TSaveAsVerdict::Refuse:
                Ask(verdict.Message, MB_OK);
                return;
            case TSaveAsVerdict::AskReplace:
                if (Ask(verdict.Message, MB_YESNO | MB_DEFBUTTON2) != IDYES) {
                    return;
                }
                break;
            case TSaveAsVerdict::Accept:
                break;
        }
        ChosenPath = FromHostPath(verdict.Path);
        QDialog::accept();
    }

  private:
    int Ask(const std::string& text, unsigned type) {
        return RunMessageBox(this, text, ToHostText(windowTitle()), type | MB_ICONEXCLAMATION,
                             PlatformTitleBarsIgnoreFlags(), Hook);
    }

    // What the Save As rules read of the record, kept: the dialog may outlive its caller's record.
    TOpenFileName Rules;
    std::string DefaultExtension;
    const TModalHook& Hook;
    QString ChosenPath;
};

}  // namespace

bool RunSaveDialog(TOpenFileName& record, QWidget* owner, const TModalHook& hook) {
    // QFileDialog writes its own settings file, synced to disk, when it is destroyed. The dialog
    // goes once the loop runs again, so that the file the user chose is written first.
    const std::unique_ptr<THostSaveDialog, TDeleteLater> owned(
        new THostSaveDialog(owner, record, hook));
    THostSaveDialog& dialog = *owned;
    dialog.setWindowModality(Qt::ApplicationModal);
    // Qt's own dialog, so that the checks above and the overwrite choice are ours everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (record.Title != nullptr) {
        dialog.setWindowTitle(FromHostText(record.Title));
    }
    const TNameFilters filters = NameFilters(record.Filter);
    if (!filters.Filters.isEmpty()) {
        dialog.setNameFilters(filters.Filters);
        const int selected = record.FilterIndex >= 1 && record.FilterIndex <= filters.Filters.size()
                                 ? record.FilterIndex - 1
                                 : 0;
        dialog.selectNameFilter(filters.Filters.at(selected));
    }
    dialog.setDirectory(record.InitialDir != nullptr && *record.InitialDir != '\0'
                            ? FromHostPath(record.InitialDir)
                            : FromHostPath(ProgramFacts().Folder));
    if (record.DefExt != nullptr && *record.DefExt != '\0') {
        dialog.setDefaultSuffix(FromHostPath(record.DefExt));
    }
    if (record.File != nullptr && *record.File != '\0') {
        dialog.selectFile(FromHostPath(record.File));
    }
    if (ExecModal(dialog, hook) != QDialog::Accepted || dialog.Chosen().isEmpty() ||
        record.File == nullptr || record.MaxFile <= 0) {
        return false;
    }
    // With the details hidden, the dialog names the filter by its description.
    const QString chosenFilter = dialog.selectedNameFilter();
    int filterIndex = filters.Filters.indexOf(chosenFilter);
    if (filterIndex < 0) {
        filterIndex = filters.Descriptions.indexOf(chosenFilter.simplified());
    }
    FillSaveAsRecord(record, ToHostPath(dialog.Chosen()), filterIndex + 1);
    return true;
}
