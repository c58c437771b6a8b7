#pragma once

// What the start-up load could not use, told to the user once the window runs: each settings
// file that exists but cannot be read (which file, and why), with the choice to let the next
// save replace it or to leave it alone; and a device description with values that are no numbers.
//
//   LoadProblems problems;
//   problems.settings = LoadSettingsFiles(...);
//   problems.Report(window); // asks, then lets a chosen file be replaced (AllowReplacing)

#include "config/device_description.h"
#include "config/settings_files.h"

#include <QString>
#include <vector>

namespace clicksmith {

class SkinWindow;

struct LoadProblems {
    std::vector<FileProblem> settings;
    QString deviceIni;          // the path of Data.ini, when it has problems
    QStringList deviceIniLines; // its problems, one a line

    bool empty() const { return settings.empty() && deviceIniLines.empty(); }
    void NoteDeviceDescription(const QString& path, const DeviceDescriptionFile& file);
    // One message box per problem, over `owner`; the texts come from the language file.
    void Report(SkinWindow* owner) const;
};

// The language file's words for why a file cannot be read.
QString ReadFailureText(const ReadFailure& failure);

} // namespace clicksmith
