import QtQuick
import QtQuick.Controls
import "../common"

// The detail page of one film or series over the browsing pane: the backdrop, the poster, the
// title with category, meta line, director and cast, the play, from-the-start, favourite and
// recent buttons with previous and next, and the plot or, for a series, its seasons. The page
// stays left to right in every language.
Item {
    id: page
    objectName: "vodDetail"
    property var d
    property var vm
    property var pal
    property var look
    signal close
    // The detail model goes before its page does; till then the page shows nothing of it.
    readonly property var item: d?.item ?? ({})
    readonly property bool series: item.kind === "series"
    readonly property real posterW: look.posterWidth(width, height)

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (d) {
            d.refreshMarks()
            d.load()
        }
    }
    Component.onDestruction: if (vm) vm.reload(true)
    Connections {
        target: appModel
        function onCatalogVersionChanged() {
            if (page.d)
                page.d.refreshMarks()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: page.pal.base
    }
    Item {
        objectName: "detailBackdrop"
        anchors.fill: parent
        visible: (page.d?.background ?? "") !== ""
        opacity: 0.08
        clip: true
        RemoteImage {
            anchors.fill: parent
            url: (page.d?.background ?? "")
            fill: true
        }
    }
    // The top bar stays while the content scrolls.
    Item {
        id: topBar
        width: parent.width
        height: 64
        AbstractButton {
            objectName: "detailBack"
            x: 32
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            background: Rectangle {
                radius: 22
                color: page.pal.panel
            }
            contentItem: Item {
                AppIcon {
                    anchors.centerIn: parent
                    key: "chevron.left"
                    size: 20
                    color: "white"
                }
            }
            onClicked: page.close()
        }
    }
    Flickable {
        id: scroller
        objectName: "detailScroll"
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: content.height + 30
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Row {
            id: content
            readonly property real room: Math.min(page.width - 64, 1400)
            x: 32 + (page.width - 64 - room) / 2
            width: room
            spacing: 36

            Column {
                id: left
                width: page.posterW
                spacing: 16
                Rectangle {
                    objectName: "detailPoster"
                    width: page.posterW
                    height: page.posterW * 1.5
                    radius: 12
                    color: page.pal.card
                    clip: true
                    RemoteImage {
                        anchors.fill: parent
                        url: page.item.poster || ""
                        fill: true
                    }
                }
                Text {
                    visible: page.series && (page.d?.plot ?? "") !== ""
                    width: page.posterW
                    text: (page.d?.plot ?? "")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                    color: Qt.rgba(1, 1, 1, 0.9)
                    font.pixelSize: 16
                }
            }
            Column {
                id: right
                width: content.width - left.width - content.spacing
                spacing: 18

                Column {
                    objectName: "detailInfo"
                    width: parent.width
                    spacing: 8
                    Text {
                        objectName: "detailCategory"
                        visible: !!page.item.category
                        width: parent.width
                        text: page.item.category ? String(page.item.category).toUpperCase() : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: page.pal.accent
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "detailTitle"
                        width: parent.width
                        text: page.look.cleanTitle(page.item.name || "")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        color: "white"
                        font.pixelSize: 34
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "detailMeta"
                        visible: (page.d?.metaParts ?? []).length > 0
                        width: parent.width
                        text: (page.d?.metaParts ?? []).join("  ·  ")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: page.pal.textSecondary
                        font.pixelSize: 19
                    }
                    Text {
                        objectName: "detailDirector"
                        visible: (page.d?.director ?? "") !== ""
                        width: parent.width
                        text: page.look.text("Ios.vodDirector").replace("%s", (page.d?.director ?? "")).replace("%@", (page.d?.director ?? ""))
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        color: page.pal.textSecondary
                        font.pixelSize: 15
                    }
                    Text {
                        objectName: "detailCast"
                        visible: (page.d?.cast ?? "") !== ""
                        width: parent.width
                        text: page.look.text("VodView.castLead") + (page.d?.cast ?? "")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        color: page.pal.textSecondary
                        font.pixelSize: 15
                    }
                }
                Item {
                    width: parent.width
                    height: 46
                    DetailButtons {
                        d: page.d
                        pal: page.pal
                        look: page.look
                        maxWidth: parent.width - neighbours.width - 12
                    }
                    Row {
                        id: neighbours
                        anchors.right: parent.right
                        spacing: 12
                        NeighbourButton {
                            step: -1
                            d: page.d
                            vm: page.vm
                            look: page.look
                        }
                        NeighbourButton {
                            step: 1
                            d: page.d
                            vm: page.vm
                            look: page.look
                        }
                    }
                }
                Loader {
                    width: parent.width
                    active: page.series
                    sourceComponent: SeriesBlock {
                        width: right.width
                        d: page.d
                        pal: page.pal
                        look: page.look
                    }
                }
                Text {
                    objectName: "detailPlot"
                    visible: !page.series && (page.d?.plot ?? "") !== ""
                    width: parent.width
                    text: (page.d?.plot ?? "")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeight: 1.15
                    color: Qt.rgba(1, 1, 1, 0.9)
                    font.pixelSize: 18
                }
            }
        }
    }
    VodToast {
        text: page.vm ? page.vm.toast : ""
        pal: page.pal
    }
}
