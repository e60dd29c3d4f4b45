// Test controls of the Direct3D 9 stand-in as the device sees them.
#ifndef ZARKEL_PLATFORM_D3D9_D3D9_TESTING_STATE_H
#define ZARKEL_PLATFORM_D3D9_D3D9_TESTING_STATE_H

#include <platform_testing_video.h>

namespace zk_platform {

struct D3D9Testing {
    bool armed[kTestD3DCallCount] = {};
    int skip[kTestD3DCallCount] = {};
    HRESULT result[kTestD3DCallCount] = {};
    bool recording = false;
    std::vector<PlatformTestingDrawCall> calls;
    int setFvfCalls = 0;
    int setRenderStateCalls[256] = {};
    bool losePending = false;  // the next Present loses the device
    int probesWhileLost = 0;   // DEVICELOST answers left before DEVICENOTRESET
    int probes = 0;
    int resets = 0;
    int live = 0;
};

D3D9Testing& Testing();
// True (and `*result` set) when the armed fault of `call` fires now.
bool TakeFault(PlatformTestingD3D9Call call, HRESULT* result);

}  // namespace zk_platform

#endif
