#pragma once
// The launcher's records of what became of a waiting update.

#include "unpack/package_apply.h"

namespace launcher {

void RecordRecovery(unpack::RecoveryResult result);
void RecordApply(const unpack::ApplyOutcome& outcome);

}  // namespace launcher
