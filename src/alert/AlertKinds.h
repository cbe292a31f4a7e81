#pragma once

#include "report/ReportEvent.h"

#include <QString>

/// The kind of alert a report line is, or empty when it is none: arming and disarming, PIN
/// trouble, and tampering that is not itself a trigger; the sound server's going and coming
/// back are tampering only while armed.
QString AlertKindOfReportMessage(ReportEvent event, bool armed);
/// The kind of alert an accepted trigger is: a trigger, unless it is tampering or a wrong PIN.
QString AlertKindOfTrigger(ReportEvent event);
