import QtQuick
import QtQuick.Controls
import Ondrel.VodViews

// The right column of the browsing pane: the hero band with the category's title, the search
// field and the sort pill, and below it the poster grid, which alone scrolls.
Item {
    id: browse
    objectName: "browseColumn"
    property var vm
    property var cat
    property var pal
    property var look
    // Cards carry their category chip unless one category is selected.
    readonly property bool showChip: !vm.selectedRow || vm.selectedRow.kind !== "group"
    readonly property var columns: look.gridColumns(width - 40)
    // Read once here rather than by every card.
    readonly property bool mirrored: LayoutMirroring.enabled

    HeroBand {
        id: band
        width: browse.width
        vm: browse.vm
        pal: browse.pal
        look: browse.look
    }
    GridView {
        id: grid
        objectName: "posterGrid"
        anchors.top: band.bottom
        anchors.bottom: parent.bottom
        // The columns are centred when they reach their widest.
        x: (browse.width - width) / 2
        width: browse.columns.count * (browse.columns.width + 18)
        clip: true
        topMargin: 4
        bottomMargin: 24
        cellWidth: browse.columns.width + 18
        cellHeight: browse.columns.width * 1.5 + 6 + 17 + 22
        model: browse.vm.items
        reuseItems: true
        cacheBuffer: Math.max(0, cellHeight * 2)
        ScrollBar.vertical: ScrollBar {}
        // Takes its row's values by role name; the tile is centred in its cell, so the column
        // gaps fall evenly on both sides.
        delegate: PosterCard {
            width: grid.cellWidth
            height: grid.cellHeight
            inset: 9
            showChip: browse.showChip
            mirrored: browse.mirrored
            accent: browse.pal.accent
            onClicked: browse.cat.open(itemId)
        }
    }
}
