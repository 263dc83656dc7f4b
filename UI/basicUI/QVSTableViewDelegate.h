#pragma once
// What the tab container's owner asks of a list screen: refreshTable(scrollToTop) opens the
// pull-to-refresh header and fetches the first page again, unless the list is busy or wants no
// refresh. The list base answers it; screens reach lists through this interface.

class QVSTableViewDelegate {
public:
    virtual ~QVSTableViewDelegate() = default;
    virtual void refreshTable(bool scrollToTop) = 0;
};
