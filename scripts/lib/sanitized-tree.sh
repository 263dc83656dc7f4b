# Sourced by scripts/test, scripts/soak, scripts/fuzz and scripts/monkey: the one sanitized tree (clang,
# AddressSanitizer, UndefinedBehaviorSanitizer) that serves both the tests and the fuzz programs,
# configured the same way from each script so that none rebuilds what another built.
# QVS_TEST_BUILD_DIR (default build-test); QVS_UNITY_BATCH: sources per unity batch (larger
# batches build a fresh tree much faster, smaller ones rebuild less after an edit; default 30).
sanitized_tree=${QVS_TEST_BUILD_DIR:-build-test}
# Seconds of real time one CTest test (one GoogleTest program's suite) may take before CTest ends
# it: a guard against a hang only. The heaviest suite computes for a minute or two of processor time;
# on a core shared six ways (a busy loop, the tests beside it and the release compile) that is
# some ten minutes of real time, and this leaves room over that. The suites that walk the whole
# app (a layer's LONG_SUITES) get twice as long. Each suite carries its bound as a property of its
# own, which CTest's --timeout does not override: the tree is configured with these.
test_hang_guard=1200
test_long_hang_guard=2400

configure_sanitized_tree() {
  local batch=()
  [ -n "${QVS_UNITY_BATCH:-}" ] && batch=(-DQVS_UNITY_BATCH="$QVS_UNITY_BATCH")
  # A tree configured with another compiler (an older build-test/ made with gcc) starts afresh:
  # CMake would configure it once more with the old compiler first, which the fuzz programs refuse.
  local cache=$sanitized_tree/CMakeCache.txt
  if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$cache"; then
    rm -rf "$cache" "$sanitized_tree/CMakeFiles"
  fi
  cmake -S . -B "$sanitized_tree" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DQVS_FUZZ=ON "${batch[@]}" \
    -DQVS_TEST_TIMEOUT="$test_hang_guard" -DQVS_TEST_LONG_TIMEOUT="$test_long_hang_guard" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
}

# How the sanitized programs run, unless the caller says otherwise: a leak or the first error
# fails the program. intercept_tls_get_addr=0: this compiler's runtime (LLVM before 17) takes a
# dynamic TLS block that a shared library's thread-local happens to get at a certain address
# for one of an old glibc, and LeakSanitizer's check at exit then reads past it ("Tracer caught
# signal 11"), failing a program whose tests all passed. Without the interception those blocks
# are no roots of the leak check; the program's own thread-locals are static TLS, still scanned.
export_sanitizer_options() {
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
}
