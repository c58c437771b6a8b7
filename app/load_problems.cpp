/*
 * Turns the problems noted during the start-up load into texts from the language file and shows
 * them. Each settings problem gets its own box, and the device description gets one more.
 */
#include "app/load_problems.h"

#include "app/msg_wnd.h"
#include "app/shell_names.h"
#include "platform/ui/language.h"

#include <QDir>

namespace clicksmith {

namespace {

QString Text(const char* key) {
    return Language::global().text(QLatin1String(key));
}

} // namespace

QString ReadFailureText(const ReadFailure& failure) {
    switch (failure.reason) {
    case ReadFailure::Reason::NoAccess:
        return Text("read_no_access_text");
    case ReadFailure::Reason::NotAFile:
        return Text("read_not_a_file_text");
    case ReadFailure::Reason::TooLarge:
        return Text("read_too_large_text");
    case ReadFailure::Reason::ReadError:
        // ReadError shares the fallback after the switch, which also covers a value outside the
        // enum.
        break;
    }
    return Text("read_error_text");
}

void LoadProblems::NoteDeviceDescription(const QString& path, const DeviceDescriptionFile& file) {
    // An unreadable file gives a single line, its reason. A readable one gives its own problem
    // lines, and a clean one leaves both fields as they were.
    if (file.status == FileContents::Status::Unreadable) {
        deviceIni = path;
        deviceIniLines = {ReadFailureText(file.failure)};
    } else if (!file.problems.isEmpty()) {
        deviceIni = path;
        deviceIniLines = file.problems;
    }
}

void LoadProblems::Report(SkinWindow* owner) const {
    for (const FileProblem& problem : settings) {
        // Answer 1 is the choice to let the next save replace that file; any other answer leaves
        // the file alone.
        if (CMsgWnd::Ask(
                owner, QLatin1String(names::kWarningTitleText),
                QStringLiteral("settings_file_unreadable_text"),
                {QDir::toNativeSeparators(problem.path), ReadFailureText(problem.failure)}) == 1)
            AllowReplacing(problem.path);
    }
    if (!deviceIniLines.isEmpty()) {
        // The box has room for a few lines; clicksmithctl lists them all.
        constexpr qsizetype kShown = 2;
        // With five lines, the first two are shown, followed by "(+3)".
        QStringList shown = deviceIniLines.mid(0, kShown);
        if (deviceIniLines.size() > kShown)
            shown << QStringLiteral("(+%1)").arg(deviceIniLines.size() - kShown);
        CMsgWnd::Tell(owner, QLatin1String(names::kWarningTitleText),
                      QStringLiteral("device_ini_problem_text"),
                      {QDir::toNativeSeparators(deviceIni), shown.join(u'\n')});
    }
}

} // namespace clicksmith
