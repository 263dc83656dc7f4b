// The rich-text label as the cells use it: a reply line with a user link, a nickname with its
// badges, a record summary with bold, colour, a web link and emoji, a doctor's items, a summary
// cut at two lines and a picture the package lacks, then what other users wrote in their posts;
// then a tap on the user link.
#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/VexRichLabel.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "app/tour/TourServerContent.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextFrame.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/view/Window.h"

namespace {

const std::vector<std::string> kRichTextSamples = {
    "回复<a href='userid:12'>小鹿斑比</a>:恢复得真好😊，期待你的下一篇日记！💕",
    "小鹿斑比<img src='female_2.png'><img src='level_diamond.png'><img src='owner_icon.png'>",
    "<b>术后第7天</b> 消肿了很多，<font color=#fb7c6b>效果超出预期</font>🎉 详情见 "
    "<a href='http://www.quvessa.cn/diary/12'>http://www.quvessa.cn/diary/12</a>",
    "<a href='itembean:3,双眼皮'>双眼皮,</a><a href='itembean:5,隆鼻'>隆鼻,</a><a href='itembean:8,瘦脸针'>瘦脸针,</a>",
    "<i>第二次修复</i>：医生说要耐心等三个月，<u color=#a0a0a0>每天冰敷</u>二十分钟，饮食清淡，"
    "不要熬夜，现在已经可以正常上班了👍 大家有什么问题可以问我哦～",
    "<img src='no_such_badge.png' width=30 height=14> 缺少的图片显示为灰色方块",
};

// Texts of other users' posts shown under the samples.
constexpr std::size_t kServerTexts = 4;

class RichTextSampleScreen : public QVSBasicViewController, public VexEmojiLabelDelegate {
public:
    std::vector<std::string> serverTexts;
    std::vector<std::shared_ptr<VexRichLabel>> labels;

    void viewDidLoad() override {
        naviTitle = "富文本";
        QVSBasicViewController::viewDidLoad();
        view()->setBackgroundColor(qvs::Color::whiteColor());
        double y = 80;
        for (std::size_t i = 0; i < kRichTextSamples.size(); ++i) y = addLabel(kRichTextSamples[i], i == 4 ? 2 : 0, y);
        // What other users wrote, as three-line summaries, below the samples.
        for (const std::string& text : serverTexts) y = addLabel(text, 3, y);
        addNavigationBar();
    }
    // A label of `lines` lines at most (0: as many as the text takes) at `y`; gives the next one's y.
    double addLabel(const std::string& markup, int lines, double y) {
        auto label = std::make_shared<VexRichLabel>(qvs::Rect{15, y, 290, 0});
        label->setFont(qvs::Font::systemFont(14));
        label->delegate = this;
        if (lines > 0) {
            label->setNumberOfLine(lines);
            label->setLineBreakMode(4);
        }
        label->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
        label->sizeToFit();
        view()->addSubview(label);
        labels.push_back(label);
        return label->frame().maxY() + 18;
    }
    void vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string&, unsigned long) override {}
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel&) override {}
};

}  // namespace

void richTextTour(HeadlessTour& tour) {
    auto screen = std::make_shared<RichTextSampleScreen>();
    screen->serverTexts = tourServerContent::postTexts(kServerTexts);
    tour.push(screen);
    tour.shoot("rich-text");
    if (screen->labels.empty() || !screen->labels[0]->textFrame()) return tour.fail("rich-text labels not laid out");
    // The user link's middle, in window coordinates.
    const VexRichLabel& reply = *screen->labels[0];
    const auto& frame = *reply.textFrame();
    const auto& line = *frame.lines().at(0);
    double x = (line.offsetForStringIndex(2) + line.offsetForStringIndex(6)) / 2 + frame.lineOrigins()[0].x;
    qvs::Point inLabel{x, frame.lineOrigins()[0].y - line.ascent() / 2};
    qvs::Rect spot = reply.convertRectToView({inLabel, {0, 0}}, nullptr);
    tour.input().tap(spot.origin);
    tour.shoot("rich-text-link-tapped");
    if (!reply.currentLinkComponent()) tour.fail("the user link took no tap");
    tour.advance(0.2);
}
