// The module names: what IModule::GetName returns, the value name under which a module lists
// itself among the installed modules, and the last part of its settings key.
#pragma once

// Audio/video capture (CLSID_ZorazVideo).
inline constexpr const char* kModuleNameVideo = "Video/Audio Control";
// Medication reminder (CLSID_Medication).
inline constexpr const char* kModuleNameMedication = "Medication Reminder";
// Motion detection (CLSID_MotionDetect).
inline constexpr const char* kModuleNameMotionDetect = "Motion Detection";
// Appointments reminder (CLSID_Appointments).
inline constexpr const char* kModuleNameAppointments = "Appointments Reminder";
// Timer (CLSID_Timer).
inline constexpr const char* kModuleNameTimer = "Timer";
// Time-lapse capture (CLSID_TimeLapse).
inline constexpr const char* kModuleNameTimeLapse = "Time Lapse Capture";
// Text-to-speech (CLSID_TextToSpeech).
inline constexpr const char* kModuleNameTextToSpeech = "Text-to-Speech";
// Robot link (CLSID_Control).
inline constexpr const char* kModuleNameControl = "Control";
