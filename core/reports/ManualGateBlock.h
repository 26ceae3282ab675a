#pragma once

// Why the manual speed test was refused before it sent anything.
namespace ondrel::ManualGate {

enum class Block { BUDGET, METERED_OFF };

} // namespace ondrel::ManualGate
