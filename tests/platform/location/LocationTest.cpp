/*
 * Runs location managers and a reverse geocoder against a simulated world and checks what reaches
 * their callbacks. A test sets the simulator's fix, error, authorization or places, starts a
 * request, and then runs the main run loop, which is when a report or a geocoding answer normally
 * arrives. Checks placed before the loop runs therefore show what happens at once, and those after
 * it what was delivered. The simulator and the settings are shared by the whole process, so they
 * are reset around each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationSimulator.h"
#include "platform/location/ReverseGeocoder.h"

namespace qvs {
namespace {

// Notes what the manager reports.
class Reports : public LocationManagerDelegate {
public:
    std::vector<std::string> calls;
    std::optional<Location> last;
    // Holds the state of the latest update only; each new one overwrites it.
    bool hadOld = false;
    void locationManagerDidUpdateToLocation(LocationManager&, const Location& now, const Location* old) override {
        calls.push_back("update");
        last = now;
        hadOld = old != nullptr;
    }
    void locationManagerDidFailWithError(LocationManager&, const LocationError& error) override {
        calls.push_back("error " + std::to_string(error.code));
    }
    void locationManagerDidChangeAuthorizationStatus(LocationManager&, LocationAuthorizationStatus s) override {
        calls.push_back("status " + std::to_string(int(s)));
    }
};

class LocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings go first because the simulator's reset reads a simulated location from
        // them; in the other order a leftover location would come back.
        Settings::shared().resetForTesting();
        world.resetForTesting();
    }
    void TearDown() override {
        // Work still queued runs here, so that it can't report into the next test.
        RunLoop::main().runUntilIdle();
        Settings::shared().resetForTesting();
        world.resetForTesting();
    }
    LocationSimulator& world = LocationSimulator::shared();
};

TEST_F(LocationTest, OneFixOrOneErrorReachesTheDelegateLater) {
    struct Case {
        const char* name;
        LocationAuthorizationStatus status;
        bool fix;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"allowed with a fix", LocationAuthorizationStatus::Authorized, true, {"update"}},
        {"first use asks", LocationAuthorizationStatus::NotDetermined, true, {"status 3", "update"}},
        {"allowed without a fix", LocationAuthorizationStatus::Authorized, false, {"error 0"}},
        {"denied", LocationAuthorizationStatus::Denied, true, {"error 1"}},
        {"restricted", LocationAuthorizationStatus::Restricted, true, {"error 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the fix or error of the row before, which would otherwise carry over.
        world.resetForTesting();
        world.setAuthorizationStatus(c.status);
        if (c.fix) world.setLocation({31.23, 121.47});
        else world.setLocationError(LocationError::kLocationUnknown);
        // Declared before the manager, so it is destroyed after it and the delegate pointer stays
        // good for the manager's whole life.
        Reports reports;
        LocationManager manager;
        manager.setDelegate(&reports);
        manager.startUpdatingLocation();
        EXPECT_TRUE(reports.calls.empty());
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(reports.calls, c.calls);
        // Only the first two rows end in an update; the others have no fix to look at. The manager
        // is new in each round, so even a good fix comes without an old one.
        if (c.calls.back() == "update") {
            EXPECT_DOUBLE_EQ(reports.last->coordinate.latitude, 31.23);
            EXPECT_DOUBLE_EQ(manager.location()->coordinate.longitude, 121.47);
            EXPECT_FALSE(reports.hadOld);
        }
    }
}

TEST_F(LocationTest, StoppedOrGoneManagersReportNothing) {
    world.setLocation({39.9, 116.4});
    Reports reports;
    LocationManager manager;
    manager.setDelegate(&reports);
    manager.startUpdatingLocation();
    manager.stopUpdatingLocation();
    {
        // Destroyed at the end of the block with its start still pending, so the loop below runs
        // after the manager is gone.
        LocationManager gone;
        gone.setDelegate(&reports);
        gone.startUpdatingLocation();
    }
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(reports.calls.empty());

    // A second run reports the earlier fix as the old one.
    manager.startUpdatingLocation();
    RunLoop::main().runUntilIdle();
    // Started again without a stop: each start brings one update, and the second carries the first
    // fix as the old one.
    manager.startUpdatingLocation();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(reports.calls, (std::vector<std::string>{"update", "update"}));
    EXPECT_TRUE(reports.hadOld);
}

TEST_F(LocationTest, ReverseGeocodingAnswersFromTestsOrSettings) {
    struct Answer {
        std::vector<Placemark> places;
        std::optional<long> error;
        int calls = 0;
    };
    // Returns before the answer is in. The callback shares ownership of the result, so it can fill
    // it in later, while the test reads the same object.
    auto geocode = [](ReverseGeocoder& geocoder, const Location& at) {
        auto answer = std::make_shared<Answer>();
        geocoder.reverseGeocodeLocation(at, [answer](const std::vector<Placemark>& places, const LocationError* e) {
            ++answer->calls;
            answer->places = places;
            if (e) answer->error = e->code;
        });
        return answer;
    };
    ReverseGeocoder geocoder;
    Location at{{31.23, 121.47}, 10, 0};

    // Nothing set: no place.
    auto answer = geocode(geocoder, at);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer->error, LocationError::kGeocodeFoundNoResult);

    // From the settings, an odd value among them.
    Settings::shared().set("simulatedLocation", {{"latitude", 23.13}, {"longitude", 113.26}, {"country", "中国"},
                                                 {"state", "广东省"}, {"city", "广州市"}, {"thoroughfare", 5}});
    // The reset is what makes the simulator take up the location just put in the settings.
    world.resetForTesting();
    ASSERT_NE(world.location(), nullptr);
    EXPECT_DOUBLE_EQ(world.location()->coordinate.latitude, 23.13);
    answer = geocode(geocoder, at);
    EXPECT_TRUE(geocoder.isGeocoding());
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(answer->places.size(), 1u);
    EXPECT_FALSE(answer->error);
    auto address = answer->places[0].addressDictionary();
    EXPECT_EQ(address["State"], "广东省");
    EXPECT_EQ(address["City"], "广州市");
    EXPECT_EQ(address.count("Thoroughfare"), 0u) << "a street that is not text is missing";
    // The place carries the point that was asked for, 31.23, not the simulated 23.13.
    EXPECT_DOUBLE_EQ(answer->places[0].location.coordinate.latitude, 31.23);

    // Set by the test; an error; a cancel; a second request while one runs.
    Placemark street;
    street.country = "中国";
    street.thoroughfare = "南京东路";
    world.setPlacemarks({street});
    answer = geocode(geocoder, at);
    auto second = geocode(geocoder, at);
    // Checked before the loop runs: the second request is turned down at once, and the first goes
    // on to its answer.
    EXPECT_EQ(second->error, LocationError::kGeocodeCanceled);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer->places.at(0).thoroughfare, "南京东路");
    // The places set above are still there, but the error wins and none are handed over.
    world.setGeocodeError(2);
    answer = geocode(geocoder, at);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer->error, 2);
    EXPECT_TRUE(answer->places.empty());
    answer = geocode(geocoder, at);
    geocoder.cancelGeocode();
    RunLoop::main().runUntilIdle();
    // Counted after the loop has run, so a late answer to the cancelled request would make it 2.
    // The simulator's error is still set to 2, yet the code received is the cancel's.
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->error, LocationError::kGeocodeCanceled);
}

}  // namespace
}  // namespace qvs
