// Where the program reaches a platform service that a person would have to
// answer (a message box, a file or print dialog) or that tests must control
// (the printer): the real service, unless a stand-in has taken its place for
// as long as the stand-in lives. Stand-ins nest; the tests keep theirs.
#pragma once

namespace platform {

template <typename Service>
class Seam {
public:
    // The service in use: the newest stand-in still alive, or the real one.
    static Service& Current() { return standIn_ ? *standIn_ : Real(); }

    // What a stand-in derives from: it is the service from its construction
    // to its destruction.
    class StandIn : public Service {
    public:
        StandIn(const StandIn&) = delete;
        StandIn& operator=(const StandIn&) = delete;

    protected:
        StandIn() : previous_(standIn_) { standIn_ = this; }
        ~StandIn() override { standIn_ = previous_; }

    private:
        Service* previous_;
    };

private:
    // Each service defines its own, beside its real implementation.
    static Service& Real();

    static inline Service* standIn_ = nullptr;
};

}  // namespace platform
