import QtQuick
import QtQuick.Controls

// The colour schemes as swatches, the stored one ringed, and the stored scheme's name.
Column {
    id: design
    property var sections
    property var host
    width: parent ? parent.width : 0
    spacing: 6
    Flow {
        width: design.width
        spacing: 10
        topPadding: 4
        bottomPadding: 4
        Repeater {
            model: design.sections.schemes()
            Item {
                id: swatch
                required property var modelData
                objectName: "swatch_" + modelData.key
                readonly property bool ringed: modelData.stored
                width: 30
                height: 30
                Rectangle {
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    radius: 15
                    color: "transparent"
                    border.width: swatch.ringed ? 2 : 0
                    border.color: "#f2f2f2"
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    radius: 12
                    color: swatch.modelData.accent
                }
                ToolTip.visible: hover.containsMouse
                ToolTip.text: swatch.modelData.name
                MouseArea {
                    id: hover
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        design.sections.pickScheme(swatch.modelData.key);
                        design.host.tick++;
                    }
                }
            }
        }
    }
    SectionText {
        objectName: "schemeName"
        text: design.sections.schemeName()
    }
}
