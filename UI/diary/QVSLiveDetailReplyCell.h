#pragma once
// A row of a floor's reply list. One class, three kinds chosen at creation: 0 a reply inside a
// floor cell, 1 the "more" row at the end of a floor cell's list, 2 a reply on the floor page
// (inside a grey box with side lines). Rows only report touches; the owner decides.

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/VexEmojiLabelDelegate.h"

namespace qvs {
class Label;
class Layer;
class GestureRecognizer;
}
class VexRichLabel;
class QVSLiveDetailReplyCell;

class QVSLiveDetailReplyCellDelegate {
public:
    virtual ~QVSLiveDetailReplyCellDelegate() = default;
    // Long press on the reply text.
    virtual void QVSLiveDetailReplyCellLongPress(QVSLiveDetailReplyCell& cell) = 0;
    // type -1 (link nothing): a tap on the row or on the text outside links; 0 or 5: a link.
    virtual void QVSLiveDetailReplyCellClick(QVSLiveDetailReplyCell& cell, long type,
                                             const std::optional<std::string>& link) = 0;
    virtual void QVSLiveDetailReplyCellSenderClick(QVSLiveDetailReplyCell& cell) = 0;
};

class QVSLiveDetailReplyCell : public QVSAutoFitTableViewCell, public VexEmojiLabelDelegate {
public:
    enum Kind : long { FloorReply = 0, MoreRow = 1, PageReply = 2 };
    static constexpr double kTextWidth = 238;
    static constexpr double kMoreRowHeight = 47;
    static constexpr double kTimeWidth = 50;
    // The reply list inside a floor cell is this wide: kind-0 rows place their time inside it.
    static constexpr double kFloorListWidth = 254;
    static constexpr char kMoreFormat[] = "查看更多%d评论";

    QVSLiveDetailReplyCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type);
    ~QVSLiveDetailReplyCell() override;

    // Kinds 0 and 2: a std::shared_ptr<QVSReplyCommentBean>; kind 1: the floor's
    // std::shared_ptr<QVSReplyBean> (row 0).
    void refreshCell(const std::any& data, long row);
    // Kinds 0 and 2: the height for a reply bean.
    double calculateCellHeight(const std::any& data, long row) override;

    long type = FloorReply;
    QVSLiveDetailReplyCellDelegate* delegate = nullptr;

    const std::shared_ptr<VexRichLabel>& senderLabel() const { return senderLabel_; }
    const std::shared_ptr<VexRichLabel>& replyContentLabel() const { return replyContentLabel_; }
    const std::shared_ptr<qvs::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<qvs::Label>& moreLabel() const { return moreLabel_; }
    const std::shared_ptr<qvs::Layer>& underline() const { return underline_; }
    const std::shared_ptr<qvs::Layer>& headerlayer() const { return headerlayer_; }
    const std::shared_ptr<qvs::Layer>& leftlayer() const { return leftlayer_; }

    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel& label) override;
    void vexEmojiLabelDidClick(VexRichLabel& label) override;

private:
    void buildReplyRow(double left, double timeX);
    void buildBoxLayers();
    void buildMoreRow();
    void addRowTap();
    void layoutRow(double height);

    std::shared_ptr<VexRichLabel> senderLabel_;
    std::shared_ptr<VexRichLabel> replyContentLabel_;
    std::shared_ptr<qvs::Label> timeLabel_;
    std::shared_ptr<qvs::Label> moreLabel_;
    std::shared_ptr<qvs::Layer> underline_;
    std::shared_ptr<qvs::Layer> cellLayer_, leftlayer_, rightlayer_, headerlayer_, backgroundLayer_;
};
