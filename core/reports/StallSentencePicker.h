#pragma once

#include "core/reports/Sentence.h"
#include "core/reports/SentenceCtx.h"

namespace ondrel::StallSentencePicker {

// The first matching rule decides; pure, any thread.
Sentence pick(const SentenceCtx& ctx);

} // namespace ondrel::StallSentencePicker
