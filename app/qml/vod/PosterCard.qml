import QtQuick
import Ondrel.VodViews

// The 2:3 tile of one film or series: a dark placeholder with the title's initial, the poster
// over it, the tags top-leading and the rating bottom-leading, the display title below.
Item {
    id: card
    objectName: "posterCard"
    property var look
    property var pal
    // {id, name, category, poster, rating, kind}; kind "series" for a series.
    property var item: ({})
    property bool showChip: true
    readonly property string title: look ? look.cleanTitle(item.name || "") : ""
    readonly property string ratingText: look ? look.rating(item.rating === undefined ? null : item.rating) : ""
    signal clicked

    implicitHeight: poster.height + 6 + titleLine.implicitHeight

    Rectangle {
        id: poster
        objectName: "posterArea"
        width: card.width
        height: card.width * 1.5
        radius: 6
        color: Qt.rgba(0.2, 0.2, 0.2, 1)
        clip: true

        // Drawn as a picture, as are the rating and the tags: a grid makes many cards a frame.
        TextPicture {
            objectName: "posterInitial"
            anchors.centerIn: parent
            text: card.look ? card.look.initial(card.item.name || "") : ""
            color: Qt.rgba(1, 1, 1, 0.5)
            pixelSize: 36
            weight: Font.DemiBold
        }
        RemoteImage {
            anchors.fill: parent
            url: card.item.poster || ""
            fill: true
        }
        CardTagsView {
            anchors.top: parent.top
            anchors.left: parent.left
            mirrored: LayoutMirroring.enabled
            name: card.item.name || ""
            category: card.item.category
            section: card.item.kind === "series" ? 2 : 1
            showChip: card.showChip
        }
        Rectangle {
            objectName: "ratingBadge"
            visible: card.ratingText !== ""
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 6
            width: ratingLabel.implicitWidth + 12
            height: ratingLabel.implicitHeight + 4
            radius: 4
            color: card.pal.accent
            TextPicture {
                id: ratingLabel
                anchors.centerIn: parent
                text: card.ratingText
                color: "white"
                pixelSize: 12
                weight: Font.Bold
            }
        }
    }
    Text {
        id: titleLine
        objectName: "posterTitle"
        anchors.top: poster.bottom
        anchors.topMargin: 6
        width: card.width
        text: card.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: "white"
        font.pixelSize: 13
    }
    MouseArea {
        anchors.fill: parent
        onClicked: card.clicked()
    }
}
