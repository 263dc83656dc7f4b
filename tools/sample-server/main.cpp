// The sample server's program: parses the flags, starts the server, prints its address and
// answers until it is interrupted.

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SampleHostileNestedLists.h"
#include "tools/sample-server/SampleHostilePad.h"
#include "tools/sample-server/SampleHostilePictures.h"
#include "tools/sample-server/SampleHostileTexts.h"
#include "tools/sample-server/SampleServer.h"

#ifndef QVS_SAMPLE_RESOURCES_DIR
// Used when the build defines no path of its own. It is relative, so it is looked up from the
// directory the program is started in; --resources replaces it at run time.
#define QVS_SAMPLE_RESOURCES_DIR "resources"
#endif

namespace {

// Prints to the error stream, which leaves standard output to the address line, and then returns.
// Ending the program with status 2 is left to the caller.
void usage() {
    std::cerr << "usage: qvs-sample-server [--port N] [--data FILE] [--fresh] [--sms-code CODE] [--slow SECONDS]\n"
                 "                         [--faults RATE] [--fault-seed N] [--fault-kinds K,...] [--fault-delay SECONDS]\n"
                 "                         [--resources DIR] [--settings FILE] [--address-file FILE] [--scale PERCENT]\n"
                 "                         [--quiet] [--today YYYY-MM-DD] [--hostile] [--hostile-pictures SHAPE]\n"
                  "                         [--hostile-lists KEY,...] [--hostile-texts SHAPE] [--hostile-pad SHAPE]\n"
                  "                         [--hostile-stalls] [--web-host NAME]\n"
                 "fault kinds: delay, 500, html, cut, empty, huge (all unless given)\n"
                 "--hostile: texts, replies and pictures built to crash, freeze or bloat a client\n"
                 "--hostile-pictures: the hostile mode with every picture one shape: large (8000 x 8000 PNG), wide\n"
                 "            (30000 x 4000 PNG) or varied (huge files, interlaced or not, every picture link a new address)\n"
                 "--hostile-lists: the hostile mode with every list under these keys (or all) padded in every reply\n"
                 "            with copies of its own items to just under 8 MB: obj (a reply that is a list), listData,\n"
                 "            photoes, beforePhotoes, items, subComments, doctors, days, subList, beautifyWhere,\n"
                 "            wantWhere, place, palce, doctorPosition, hospitalType\n"
                 "--hostile-texts: the hostile mode with every shown text one markup shape: indents, attributes,\n"
                 "            fonts, long-words, clusters, deep-tags or new-fonts (every text in fonts no text asked\n"
                 "            for before); or megabyte (every shown string 1 MB, as a reply holds) or\n"
                 "            megabyte-item-names (the item names alone)\n"
                 "--hostile-pad: replies gain a member nothing reads, lists of 60 empty objects nested four deep to\n"
                 "            just under 8 MB: on every reply (all), the catalogues (catalogues), the first page of\n"
                 "            every list (lists) or the home feed, /api/index/ (index); nothing else is hostile\n"
                 "--hostile-stalls: the hostile mode with three reads at a time (the message count, the liked ids,\n"
                 "            the version, the banners) stalled: 8 MB declared, 64 bytes, then a byte every 10 s\n"
                 "--web-host: the name the pages (/m/...) are linked by, on this server's port (another name for\n"
                 "            this machine, such as localhost, makes them another host than the API's)\n"
                 "--today: the day a newly made sample is dated back from (the system date unless given)\n";
}

// "delay,500,cut" -> the kinds' bits; false for a name no kind has.
bool parseFaultKinds(const std::string& list, unsigned& kinds) {
    // Cleared first because the caller passes the option itself: the named kinds replace what it
    // held before instead of adding to it.
    kinds = 0;
    std::stringstream names(list);
    // A trailing comma adds no name, so "delay," reads like "delay", while two commas in a row
    // give an empty name that is looked up like the others.
    for (std::string name; std::getline(names, name, ',');) {
        bool known = false;
        for (int kind = 1; kind <= qvs::sample::kSampleFaultKinds; ++kind) {
            if (name == qvs::sample::sampleFaultName(static_cast<qvs::sample::SampleFault>(kind))) {
                // Kinds count from 1 and bits from 0, so kind 1 sets bit value 1 and kind 3 sets
                // 4; together they give 5. A name given twice sets the same bit again and changes
                // nothing.
                kinds |= 1u << (kind - 1);
                known = true;
            }
        }
        // Bits of the names before the unknown one stay in kinds, so the result must not be used
        // after false.
        if (!known) return false;
    }
    // An empty list never enters the loop and leaves 0, which is refused here.
    return kinds != 0;
}

// "2026-12-15" -> noon of that local day; nothing for another text.
std::optional<long long> parseDay(const std::string& text) {
    // Zeroed because the format fills in just the date; minutes and seconds must not hold
    // leftovers when mktime reads them.
    std::tm day{};
    std::istringstream in(text);
    in >> std::get_time(&day, "%Y-%m-%d");
    // fail() has to be asked before peek(), since peeking at a stream already at its end can set
    // the fail bit itself. The peek refuses text after the day, such as "2026-12-15x".
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    // Noon keeps the moment well inside the day, so an hour's clock change cannot move it to the
    // day before or after.
    day.tm_hour = 12;
    // A negative value makes mktime work out whether daylight saving time applies on that day; the
    // 0 from above would claim that it doesn't.
    day.tm_isdst = -1;
    const std::time_t at = std::mktime(&day);
    // mktime reports failure as -1. The test also refuses moments up to the start of 1970, so a
    // day such as 1969-12-31 counts as no day.
    if (at <= 0) return std::nullopt;
    return static_cast<long long>(at);
}

}  // namespace

int main(int argc, char** argv) {
    qvs::sample::SampleOptions options;
    // Set before the flags are read, so that --resources can override it.
    options.resourcesDir = QVS_SAMPLE_RESOURCES_DIR;
    std::string addressFile;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Takes the argument after the flag and moves i, captured by reference, onto it, so the
        // loop's own step lands on the next flag. With "--port 8080 --quiet", i goes from 1 to 2
        // here and then to 3. The next argument is taken whatever it looks like, even if it starts
        // with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                // A return would leave just the lambda, so a missing value ends the program from
                // here with the same status 2 as the other usage errors.
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // stoi, stod and stoul throw on text that is no number or is out of range; the catch below
        // turns that into the usage text.
        try {
            if (flag == "--port") options.port = std::stoi(value());
            else if (flag == "--data") options.dataFile = value();
            else if (flag == "--fresh") options.fresh = true;
            else if (flag == "--sms-code") options.smsCode = value();
            else if (flag == "--slow") options.slowSeconds = std::stod(value());
            else if (flag == "--faults") options.faultRate = std::stod(value());
            else if (flag == "--fault-seed") options.faultSeed = static_cast<unsigned>(std::stoul(value()));
            else if (flag == "--fault-kinds") {
                if (!parseFaultKinds(value(), options.faultKinds)) {
                    usage();
                    return 2;
                }
            } else if (flag == "--fault-delay") options.faultDelaySeconds = std::stod(value());
            else if (flag == "--resources") options.resourcesDir = value();
            else if (flag == "--settings") options.settingsFile = value();
            else if (flag == "--address-file") addressFile = value();
            else if (flag == "--scale") options.sampleScale = std::stoi(value());
            else if (flag == "--quiet") options.quiet = true;
            else if (flag == "--hostile") options.hostile = true;
            else if (flag == "--hostile-stalls") options.hostile = options.hostileStalls = true;
            else if (flag == "--hostile-pictures" || flag == "--hostile-texts") {
                // The hostile mode with one shape of pictures or of texts, named by the value.
                const bool pictures = flag == "--hostile-pictures";
                // A reference to the chosen option, so storing and checking the shape are written
                // once for both flags.
                std::string& shape = pictures ? options.hostilePictures : options.hostileTexts;
                options.hostile = true;
                shape = value();
                if (!(pictures ? qvs::sample::SampleHostilePictures::isShape(shape)
                               : qvs::sample::SampleHostileTexts::isShape(shape))) {
                    usage();
                    return 2;
                }
            }
            else if (flag == "--hostile-pad") {
                // Unlike the other flags that take hostile shapes, this one leaves options.hostile
                // alone, so padding can be used by itself.
                options.hostilePad = value();
                if (!qvs::sample::SampleHostilePad::isShape(options.hostilePad)) {
                    usage();
                    return 2;
                }
            }
            else if (flag == "--hostile-lists") {
                options.hostile = true;
                // The result is tested before it is moved into the options, so refused keys never
                // reach them.
                auto keys = qvs::sample::SampleHostileNestedLists::parseKeys(value());
                if (!keys) {
                    usage();
                    return 2;
                }
                options.hostileLists = std::move(*keys);
            }
            else if (flag == "--web-host") options.webHost = value();
            else if (flag == "--today") {
                const auto day = parseDay(value());
                if (!day) {
                    usage();
                    return 2;
                }
                options.sampleToday = *day;
            }
            else {
                // Reached by unknown flags and also by bare words, as the program takes no
                // positional arguments.
                usage();
                return 2;
            }
        } catch (const std::exception&) {
            usage();
            return 2;
        }
    }
    // Checked after the loop, once the last value of a repeated flag has won. The fault rate is a
    // share from 0 to 1, so 0.25 passes and 25 is refused.
    if (options.port < 0 || options.port > 65535 || options.slowSeconds < 0 || options.faultRate < 0 ||
        options.faultDelaySeconds < 0 ||
        options.faultRate > 1) {
        usage();
        return 2;
    }

    // The signals are taken by sigwait below, not by a handler on some server thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before the server is made and started: threads inherit the mask of the thread that
    // creates them, and sigwait needs its signals blocked. Without it, Ctrl+C would end the
    // process by default, skipping stop(). A signal arriving during start stays pending until
    // sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    qvs::sample::SampleServer server(options);
    try {
        server.start();
    } catch (const std::exception& error) {
        // A failed start gives status 1, which a calling script can tell from the 2 of a wrong
        // command line.
        std::cerr << "qvs-sample-server: " << error.what() << "\n";
        return 1;
    }
    // endl flushes, so a program reading this output through a pipe gets the address at once and
    // not when the server ends.
    std::cout << "Quvessa sample server on " << server.baseURL() << " (data: " << server.options().dataFile << ")"
              << std::endl;
    if (!addressFile.empty()) {
        // Written after start() has succeeded. The temporary stream closes at the end of the
        // statement, so the address is handed to the file before the wait below; an existing file
        // is overwritten.
        std::ofstream(addressFile) << server.baseURL() << "\n";
    }
    int received = 0;
    // Holds the main thread until SIGINT or SIGTERM comes. Which of them it was makes no
    // difference: both lead to the same stop and status 0.
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
