#include "shell/qt/qt_save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

#include "shell/base/text_bytes.h"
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
    if (filter == nullptr) {
        return filters;
    }
    const char* at = filter;
    while (*at != '\0') {
        const QString description = FromHostText(at);
        at += std::strlen(at) + 1;
        if (*at == '\0') {
            break;
        }
        QStringList patterns = FromHostText(at).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        at += std::strlen(at) + 1;
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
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
        : QFileDialog(owner), Flags(record.Flags), MaxFile(record.MaxFile), Hook(hook) {}

    const QString& Chosen() const { return ChosenPath; }

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) {
            return;
        }
        QFileInfo chosen(files.first());
        if (chosen.isDir()) {
            QFileDialog::accept();  // opens the folder
            return;
        }
        QString path = chosen.absoluteFilePath();
        if (!defaultSuffix().isEmpty() && !chosen.exists() &&
            !chosen.fileName().contains(QLatin1Char('.'))) {
            path += QLatin1Char('.') + defaultSuffix();
            chosen = QFileInfo(path);
        }
        if ((Flags & OFN_PATHMUSTEXIST) != 0 && !chosen.absoluteDir().exists()) {
            Ask("The folder \"" + ToHostPath(chosen.absolutePath()) + "\" does not exist.", MB_OK);
            return;
        }
        if (MaxFile > 0 && ToHostPath(path).size() >= static_cast<std::size_t>(MaxFile)) {
            Ask("The path \"" + ToHostPath(path) + "\" is too long.", MB_OK);
            return;
        }
        if ((Flags & OFN_OVERWRITEPROMPT) != 0 && chosen.exists() &&
            Ask(ToHostPath(chosen.fileName()) + " already exists.\rDo you want to replace it?",
                MB_YESNO | MB_DEFBUTTON2) != IDYES) {
            return;
        }
        ChosenPath = path;
        QDialog::accept();
    }

  private:
    int Ask(const std::string& text, unsigned type) {
        return RunMessageBox(this, text, ToHostText(windowTitle()), type | MB_ICONEXCLAMATION,
                             PlatformTitleBarsIgnoreFlags(), Hook);
    }

    const unsigned Flags;
    const int MaxFile;
    const TModalHook& Hook;
    QString ChosenPath;
};

// QFileDialog writes its own settings file, synced to disk, when it is destroyed. The dialog
// goes once the loop runs again, so that the file the user chose is written first.
struct TDeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

bool RunSaveDialog(TOpenFileName& record, QWidget* owner, const TModalHook& hook) {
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
                            : QDir::currentPath());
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
    const QFileInfo chosen(dialog.Chosen());
    CopyToBuffer(ToHostPath(chosen.absoluteFilePath()), record.File, record.MaxFile);
    CopyToBuffer(ToHostPath(chosen.fileName()), record.FileTitle, record.MaxFileTitle);
    // With the details hidden, the dialog names the filter by its description.
    const QString chosenFilter = dialog.selectedNameFilter();
    int filterIndex = filters.Filters.indexOf(chosenFilter);
    if (filterIndex < 0) {
        filterIndex = filters.Descriptions.indexOf(chosenFilter.simplified());
    }
    if (filterIndex >= 0) {
        record.FilterIndex = filterIndex + 1;
    }
    return true;
}
