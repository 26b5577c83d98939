// The seed the tonal filters' generators start from at the start of a pass.
#pragma once

namespace tonal {

// The processor clock, or the host's fixed seed when it offers one (reproducible runs).
unsigned FilterStartSeed();

} // namespace tonal
