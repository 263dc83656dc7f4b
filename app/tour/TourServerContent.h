#pragma once
// What the tour's own demonstration screens borrow from the server, so that they show what
// other users wrote (and, against a hostile server, what an attacker wrote) rather than only
// the tour's own samples: a record's detail and the texts of the community list's first page.
// Each ask waits for its reply on the held clock and is made once more after a failure, as a
// reader pulls again.

#include <memory>
#include <string>
#include <vector>

class QVSDiscussBean;
class QVSLiveDetailBean;

namespace tourServerContent {

// The record's detail, or nothing when the server gave none.
std::shared_ptr<QVSLiveDetailBean> record(long aid);
// The post of the community list's first page with the most floors, as the list hands it over.
std::shared_ptr<QVSDiscussBean> mostDiscussedPost();
// The titles and texts of the community list's first page, in its order (at most `most`).
std::vector<std::string> postTexts(std::size_t most);

}  // namespace tourServerContent
