#pragma once

namespace ondrel {

// The hops of one failover chain and how it began; a chain of a decoder fault never trips the
// breaker, as another copy would not decode better.
class FailoverChain {
public:
    void chainStart(bool midStream, bool decoder) {
        if (hops_ == 0) {
            midStream_ = midStream;
            decoder_ = decoder;
        }
        if (decoder) decoder_ = true;
    }
    void hop() { ++hops_; }
    void healthy30s() { *this = FailoverChain(); }
    void userTune() { *this = FailoverChain(); }
    bool shouldTrip() const { return !decoder_ && hops_ > 0; }
    bool inChain() const { return hops_ > 0; }

    int hops() const { return hops_; }
    bool midStream() const { return midStream_; }
    bool decoder() const { return decoder_; }

private:
    int hops_ = 0;
    bool midStream_ = false;
    bool decoder_ = false;
};

} // namespace ondrel
