#pragma once
// Makes AddressSanitizer catch a write into a function's frame after the function returned,
// while this object lives: frames entered meanwhile are kept apart instead of being reused, so
// a callback that outlives what it captured by reference fails the test with a report rather
// than writing quietly over whatever frame came next. Nothing without AddressSanitizer.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVS_TEST_HAS_ASAN 1
#endif
#endif

#ifdef QVS_TEST_HAS_ASAN
extern "C" int __asan_option_detect_stack_use_after_return;
#endif

namespace qvs::test {

class StackReuseCheck {
public:
#ifdef QVS_TEST_HAS_ASAN
    StackReuseCheck() : previous_(__asan_option_detect_stack_use_after_return) {
        __asan_option_detect_stack_use_after_return = 1;
    }
    ~StackReuseCheck() { __asan_option_detect_stack_use_after_return = previous_; }
#else
    StackReuseCheck() = default;
#endif
    StackReuseCheck(const StackReuseCheck&) = delete;
    StackReuseCheck& operator=(const StackReuseCheck&) = delete;

private:
#ifdef QVS_TEST_HAS_ASAN
    int previous_;
#endif
};

}  // namespace qvs::test
