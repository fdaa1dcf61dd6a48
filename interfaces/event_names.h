// The names of the system's events on the kernel's bus, and the fixed ids of its base events.
// Publishers register a name once and fire the id they got; subscribers look ids up by name.
#pragma once

#include "platform/com/types.h"

// Base events: always present, with these ids (id = end id), delivered to IZorazBaseEvents.
inline constexpr const char* kEventBaseNewEvent = "Base.NewEvent";
inline constexpr const char* kEventBaseRemoveEvent = "Base.RemoveEvent";
inline constexpr const char* kEventBaseNewModule = "Base.NewModule";
inline constexpr const char* kEventBaseRemoveModule = "Base.RemoveModule";
inline constexpr LONG kEventIdBaseNewEvent = 1;      // parameter: the event's name
inline constexpr LONG kEventIdBaseRemoveEvent = 2;   // parameter: the event's name
inline constexpr LONG kEventIdBaseNewModule = 3;     // parameter: the IModule pointer
inline constexpr LONG kEventIdBaseRemoveModule = 4;  // parameter: the IModule pointer

// Timer module; parameter: the timer id.
inline constexpr const char* kEventTimerExpire = "Timer.Expire";
inline constexpr const char* kEventTimerNew = "Timer.New";
inline constexpr const char* kEventTimerChange = "Timer.Change";
inline constexpr const char* kEventTimerRemove = "Timer.Remove";

// Motion detection; parameter 0.
inline constexpr const char* kEventMotionDetect = "Motion.Detect";

// Audio/video capture: paired events (id at the start, end id at the end); parameter 0.
inline constexpr const char* kEventAVVideo = "AV.Video";
inline constexpr const char* kEventAVCapture = "AV.Capture";
inline constexpr const char* kEventAVMute = "AV.Mute";

// Registered by the reminders but never fired.
inline constexpr const char* kEventMedicationExpire = "Medication.Expire";
inline constexpr const char* kEventAppointmentExpire = "Appointment.Expire";
// Speech module, a paired event: the id when an utterance starts (parameter: its number), the end
// id when one ends (parameter: utterances still queued or being spoken; 0 once all is said).
inline constexpr const char* kEventTTSSay = "TTS.Say";
