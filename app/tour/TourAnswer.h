#pragma once
// What a tour's request hands back, owned together by the scene and the request's callbacks. A
// scene waits for its answer only so long; a server that drips its reply out ends the request
// at its deadline, long after the scene gave up and returned, and the callbacks then write
// into this rather than into the scene's finished frame.

#include <memory>

template <class Value>
struct TourAnswer {
    Value value{};
    bool answered = false;
};

template <class Value>
using TourAnswerPtr = std::shared_ptr<TourAnswer<Value>>;
