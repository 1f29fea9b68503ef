// Where the program keeps its settings: ~/.config/gjj/gjj.conf (under $XDG_CONFIG_HOME when set).
// Earlier versions named no organisation, so Qt put the file under "Unknown Organization"; what
// they saved there (recent plans, window sizes) is carried over once.
#pragma once

namespace gjj {

// Names the organisation and the application, then carries the old file over when the new one
// does not exist yet. Call once, after the QApplication exists and before any setting is read.
void InstallSettingsLocation();

// The carrying over alone: copies every key of the old file into the settings file of the
// names set now, when that file does not exist yet and the old one does. The old file stays.
void CarryOverOldSettings();

}  // namespace gjj
