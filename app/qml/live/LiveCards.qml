import QtQuick
import Ondrel.Views
import "../common"
import "../health"

// The status cards over live video, each under its own condition: the black backdrop before
// anything played, the connect card with the large figure, the no-answer card with its
// action. Laid out on a card area of w × h.
Item {
    id: cards
    objectName: "liveCardsLayer"
    property var session
    property int w: width
    property int h: height
    property bool osdVisible: false
    property bool compact: false
    signal openList()

    // Shown only where the program offers the cards' decisions.
    readonly property var c: {
        if (typeof liveCardState === "undefined")
            return {}
        liveCardState.revision
        return liveCardState.cards()
    }
    // The card's line and strip models, where the program offers them.
    readonly property var views: typeof liveCardState === "undefined" ? null : liveCardState

    Rectangle {
        objectName: "cardsBackdrop"
        anchors.fill: parent
        visible: cards.c.backdrop === true
        color: "black"
    }

    // The connect card; clicks pass through to the video below.
    Rectangle {
        id: connect
        objectName: "connectCard"
        visible: cards.c.connect === true
        anchors.horizontalCenter: parent.horizontalCenter
        y: (cards.h - height) / 2 - (cards.osdVisible ? 144 : 0)
        width: Math.min(connectLines.implicitWidth + 128, cards.w - (cards.compact ? 80 : 240))
        height: connectLines.implicitHeight + 76
        radius: 20
        color: Qt.rgba(0, 0, 0, 0.8)
        enabled: false

        Column {
            id: connectLines
            anchors.horizontalCenter: parent.horizontalCenter
            y: 36
            width: Math.min(implicitWidth, connect.width - 128)
            spacing: 0
            Item {
                visible: (cards.c.logo || "").length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                width: 150
                height: visible ? 172 : 0
                LogoView {
                    width: 150
                    height: 150
                    url: cards.c.logo || ""
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: cards.c.title || ""
                textFormat: Text.PlainText
                font.pixelSize: 42
                font.weight: Font.Medium
                color: "white"
            }
            Item {
                visible: cards.c.loading === true
                anchors.horizontalCenter: parent.horizontalCenter
                width: 44
                height: visible ? 58 : 0
                AppIcon {
                    y: 14
                    key: "sy_yukleniyor"
                    size: 44
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
            }
            Row {
                objectName: "connectFigure"
                visible: cards.c.figure !== undefined
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 18
                Text {
                    textFormat: Text.PlainText
                    text: cards.c.figure || ""
                    font.pixelSize: 130
                    font.weight: Font.Medium
                    color: "white"
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.baseline: parent.children[0].baseline
                    text: " Mbit/s"
                    font.pixelSize: 39
                    font.weight: Font.Medium
                    color: "white"
                }
            }
            Item {
                visible: cards.c.figure !== undefined && cards.c.hasStats === true
                anchors.horizontalCenter: parent.horizontalCenter
                width: 720
                height: visible ? 106 : 0
                Loader {
                    y: 6
                    active: parent.visible && cards.views !== null
                    sourceComponent: SpeedStripView {
                        strip: cards.views.strip
                    }
                }
            }
            Item {
                visible: cards.c.statusLine === true
                anchors.horizontalCenter: parent.horizontalCenter
                width: connectLine.width
                height: visible ? connectLine.implicitHeight + 14 : 0
                StatusLineView {
                    id: connectLine
                    objectName: "connectLine"
                    y: 14
                    width: Math.min(implicitWidth, cards.w - (cards.compact ? 80 : 240) - 128)
                    line: cards.views ? cards.views.connectLine : null
                    size: 30
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
            }
            Text {
                objectName: "connectSentence"
                visible: text.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 14
                width: Math.min(implicitWidth, cards.w - (cards.compact ? 80 : 240) - 128)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: cards.c.sentence || ""
                textFormat: Text.PlainText
                font.pixelSize: 30
                color: Qt.rgba(1, 1, 1, 0.8)
            }
        }
    }

    // The no-answer card: a click anywhere in it runs the card's action.
    Rectangle {
        id: noAnswer
        objectName: "noAnswerCard"
        visible: cards.c.noAnswer === true
        anchors.horizontalCenter: parent.horizontalCenter
        y: (cards.h - height) / 2 - (cards.osdVisible ? 100 : 0)
        width: noAnswerLines.implicitWidth + 128
        height: noAnswerLines.implicitHeight + 76
        radius: 20
        color: Qt.rgba(0, 0, 0, 0.8)

        Column {
            id: noAnswerLines
            anchors.horizontalCenter: parent.horizontalCenter
            y: 36
            Text {
                objectName: "noAnswerTitle"
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: cards.c.noAnswerTitle || ""
                font.pixelSize: 36
                font.weight: Font.DemiBold
                color: "white"
            }
            Item {
                visible: cards.c.noAnswerLine === true
                anchors.horizontalCenter: parent.horizontalCenter
                width: noAnswerLine.width
                height: visible ? noAnswerLine.implicitHeight + 10 : 0
                StatusLineView {
                    id: noAnswerLine
                    objectName: "noAnswerLine"
                    y: 10
                    width: Math.min(implicitWidth, cards.w - (cards.compact ? 80 : 240) - 128)
                    line: cards.views ? cards.views.noAnswerLine : null
                    size: 22
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
            }
            Text {
                objectName: "noAnswerSentence"
                visible: text.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 10
                width: Math.min(implicitWidth, cards.w - (cards.compact ? 80 : 240) - 128)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: cards.c.noAnswerSentence || ""
                textFormat: Text.PlainText
                font.pixelSize: 22
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            Item {
                width: 1
                height: 26
            }
            Rectangle {
                objectName: "noAnswerButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: buttonText.implicitWidth + 88
                height: buttonText.implicitHeight + 30
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.15)
                border.width: 2
                border.color: Qt.rgba(1, 1, 1, 0.5)
                Text {
                    id: buttonText
                    objectName: "noAnswerButtonText"
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: cards.c.button || ""
                    font.pixelSize: 24
                    color: "white"
                }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (!cards.session || !cards.session.activateCard())
                    cards.openList()
            }
        }
    }

    // The connection report, over the full-window video only, at the bottom edge.
    Loader {
        objectName: "reportSheetSlot"
        active: !cards.compact && typeof reportSheet !== "undefined" && reportSheet.sheet !== null
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: cards.osdVisible ? 272 : 0
        sourceComponent: ReportBoxView {
            box: reportSheet.sheet
            pal: theme
        }
    }
}
