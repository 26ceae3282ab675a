#pragma once

#include "core/reports/stall/Sentence.h"
#include "core/reports/stall/SentenceCtx.h"

namespace ondrel::StallSentencePicker {

// The first matching rule decides; pure, any thread.
Sentence pick(const SentenceCtx& ctx);

} // namespace ondrel::StallSentencePicker
