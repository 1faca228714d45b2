// The engine writes player files (saves, system data, settings) with the host's atomic writer
// and reads them back with its bounded reader; this header gives them the engine's names.
#pragma once
#include "host/atomic_file.h"

namespace pendrelo {

using host::fileExists;
using host::folderExists;
using host::PrefixReadResult;
using host::readFilePrefix;
using host::WriteFault;
using host::writeFileAtomically;
using host::WriteResult;
using host::WriteStep;

}  // namespace pendrelo
