// The serial settings text ("9600,N,8,1"), port names and applying both to a port from a settings section.
#pragma once

#include "scale/serial_port.h"

#include <QString>

namespace merleg {

class IniFile;

// Parses the settings text; unknown values fall back field by field (9600 baud, odd parity, 8 data bits, 1 stop bit).
PortSettings ParsePortSettings(const QString& text);
// The settings written back as the serial log shows them: baud "," parity letter "," data bits "," stop bits.
QString PortSettingsText(const PortSettings& settings);
// The configured name as the program shows it: "COMn" upper-cased, anything else as written.
QString NormalizePortName(const QString& name);
// The device that a configured name stands for: "COMn" is /dev/ttyS(n-1) on Linux, a name beginning
// with "/" is a device path.
QString SystemPortPath(const QString& name);

// Sets name (key com, default "COM1") and settings (key par, default "9600,N,8,1") of a port from a
// section of the workstation settings.
void ApplyPortSettings(SerialPort& port, const IniFile& ini, const QString& section);

} // namespace merleg
