#pragma once

#include "reports/Sentence.h"
#include "reports/SentenceCtx.h"

namespace ondrel::StallSentencePicker {

// The first matching rule decides; pure, any thread.
Sentence pick(const SentenceCtx& ctx);

} // namespace ondrel::StallSentencePicker
