import QtQuick
import Ondrel.VodViews
import "../common"

// The band over the grid: the category's title with the search field and the sort pill, then
// the first title shown large with its picture fading in from the trailing side, its meta line
// and plot. It takes no input of its own.
Item {
    id: band
    objectName: "heroBand"
    property var vm
    property var pal
    property var look
    // The first title of the grid, or an empty map.
    property var first: ({})
    readonly property bool hasFirst: first.itemId !== undefined
    // The first title's details once they have loaded for it; till then its own fields.
    readonly property bool detailed: hasFirst && details.itemId === first.itemId
    readonly property string picture: detailed && details.backdrop !== "" ? details.backdrop
                                                                          : (hasFirst && first.poster ? first.poster : "")
    readonly property string meta: detailed ? details.metaParts.join("  ·  ")
                                            : (hasFirst ? look.bandMeta(first.year, first.rating, first.genre) : "")
    readonly property string plot: detailed && details.plot !== "" ? details.plot : (hasFirst && first.plot ? first.plot : "")
    readonly property bool mirrored: LayoutMirroring.enabled

    height: text.implicitHeight + 26

    VodBand {
        id: details
        vm: band.vm
    }
    function follow() {
        const next = vm.items.count > 0 ? vm.items.get(0) : ({})
        const changed = next.itemId !== first.itemId
        first = next
        if (changed)
            details.follow()
    }
    Component.onCompleted: follow()
    Connections {
        target: band.vm
        function onItemsChanged() {
            band.follow()
        }
    }

    // The picture covers the trailing 60 %, rebuilt for each address.
    Item {
        objectName: "bandBackdrop"
        visible: band.picture !== ""
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * 0.6
        clip: true
        RemoteImage {
            anchors.fill: parent
            url: band.picture
            fill: true
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                // From the text's side to the far edge.
                GradientStop { position: band.mirrored ? 1 : 0; color: band.pal.base }
                GradientStop { position: 0.5; color: Qt.rgba(band.pal.base.r, band.pal.base.g, band.pal.base.b, 0.55) }
                GradientStop { position: band.mirrored ? 0 : 1; color: Qt.rgba(band.pal.base.r, band.pal.base.g, band.pal.base.b, 0.2) }
            }
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop { position: 1; color: band.pal.base }
            }
        }
    }
    Column {
        id: text
        x: 20
        y: 14
        width: band.width - 40
        spacing: 4
        Row {
            width: parent.width
            spacing: 10
            Text {
                objectName: "bandCategory"
                width: parent.width - search.width - pill.width - 20 - 4
                anchors.verticalCenter: parent.verticalCenter
                text: (band.vm.selectedRow && band.vm.selectedRow.label
                       ? band.vm.selectedRow.label
                       : band.look.text(band.vm.kind === "series" ? "I18n.secSerien" : "I18n.secFilme")).toUpperCase()
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: band.pal.accent
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            VodSearchField {
                id: search
                vm: band.vm
                pal: band.pal
                look: band.look
            }
            VodSortPill {
                id: pill
                vm: band.vm
                pal: band.pal
                look: band.look
            }
        }
        Text {
            objectName: "bandTitle"
            visible: band.hasFirst
            topPadding: 2
            width: parent.width
            text: band.hasFirst ? band.look.cleanTitle(band.first.name) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: "white"
            font.pixelSize: 26
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "bandMeta"
            visible: band.meta !== ""
            width: parent.width
            text: band.meta
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Qt.rgba(1, 1, 1, 184 / 255)
            font.pixelSize: 15
        }
        Text {
            objectName: "bandPlot"
            visible: band.hasFirst && text !== ""
            width: parent.width
            text: band.plot
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Qt.rgba(1, 1, 1, 184 / 255)
            font.pixelSize: 14
        }
    }
}
