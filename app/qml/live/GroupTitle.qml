import QtQuick

// A group's title as two plain texts: the code part in the accent colour, then the rest.
// Provider texts are never read as markup. The gap between the two is the row's spacing, not a
// space at the start of the rest, so it stays between them when the row runs right to left.
Row {
    id: title
    property var title: ({})
    property color color: "white"
    property color accent: "white"
    property int pixelSize: 30
    // The widest the title may be; the rest of the text is cut with an ellipsis beyond it.
    property real maxWidth: 10000
    readonly property string restText: title.title && title.title.rest ? title.title.rest.replace(/^\s+/, "") : ""
    spacing: code.visible && restText.length > 0 ? gap.advanceWidth("\u00a0") : 0

    FontMetrics {
        id: gap
        font: code.font
    }

    Text {
        id: code
        objectName: "titleCode"
        visible: text.length > 0
        text: title.title && title.title.code ? title.title.code : ""
        textFormat: Text.PlainText
        color: title.accent
        font.pixelSize: title.pixelSize
        font.weight: Font.Medium
    }
    Text {
        objectName: "titleRest"
        text: title.restText
        textFormat: Text.PlainText
        color: title.color
        font.pixelSize: title.pixelSize
        font.weight: Font.Medium
        elide: Text.ElideRight
        width: Math.min(implicitWidth, Math.max(0, title.maxWidth - (code.visible ? code.width + title.spacing : 0)))
    }
}
