// The whole public SDK in one include: identifiers, names, every interface and record.
#pragma once

#include "interfaces/ids.h"
#include "interfaces/module_names.h"
#include "interfaces/event_names.h"
#include "interfaces/module.h"
#include "interfaces/kernel.h"
#include "interfaces/device.h"
#include "interfaces/video.h"
#include "interfaces/motion.h"
#include "interfaces/timelapse.h"
#include "interfaces/timer.h"
#include "interfaces/medication.h"
#include "interfaces/appointment.h"
#include "interfaces/speech.h"
