# Sourced by scripts/run, scripts/bench and scripts/setup (and CI): the release tree, build/ unless QVS_BUILD_DIR says
# otherwise, configured the same way by each. QVS_DEBUG_INFO=OFF builds it without debug information,
# QVS_UNITY_BATCH sets the sources per unity batch, QVS_JOBS the compile jobs (default nproc).
release_tree=${QVS_BUILD_DIR:-build}

# Configures the release tree and builds the given targets. Callers that start at once (two tours, CI's
# lanes) take turns: CMake and Ninja each expect to be alone in a tree.
build_release_tree() {
  local options=()
  [ -n "${QVS_UNITY_BATCH:-}" ] && options+=(-DQVS_UNITY_BATCH="$QVS_UNITY_BATCH")
  [ -n "${QVS_DEBUG_INFO:-}" ] && options+=(-DQVS_DEBUG_INFO="$QVS_DEBUG_INFO")
  mkdir -p "$release_tree"
  (
    flock 9
    cmake -S . -B "$release_tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${options[@]+"${options[@]}"} >/dev/null
    cmake --build "$release_tree" -j "${QVS_JOBS:-$(nproc)}" --target "$@"
  ) 9>"$release_tree/.build-lock"
}
