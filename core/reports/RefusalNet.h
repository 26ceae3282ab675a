#pragma once

// How sure the refusal and stall cards are that the network is up. The rest of the refusal
// evidence rules live with the session; this is the part the status line reads.
namespace ondrel::RefusalNetEvidence {

enum class Net { OFFLINE, UNVERIFIED, ONLINE };

} // namespace ondrel::RefusalNetEvidence
