import QtQuick
import QtQuick.Shapes

// Rounds the corners of what lies below by covering them in the colour around it: the scene
// graph of every backend can clip only to rectangles.
Item {
    id: corners
    property real radius: 0
    property color color: "black"

    visible: radius > 0
    Repeater {
        model: 4
        Shape {
            required property int index
            readonly property bool flipX: index === 1 || index === 2
            readonly property bool flipY: index >= 2
            width: corners.radius
            height: corners.radius
            x: flipX ? corners.width - width : 0
            y: flipY ? corners.height - height : 0
            // Drawn for the top-left corner and turned into place.
            transform: Scale {
                origin.x: corners.radius / 2
                origin.y: corners.radius / 2
                xScale: flipX ? -1 : 1
                yScale: flipY ? -1 : 1
            }
            ShapePath {
                strokeWidth: -1
                fillColor: corners.color
                startX: 0
                startY: 0
                PathLine { x: corners.radius; y: 0 }
                PathArc {
                    x: 0
                    y: corners.radius
                    radiusX: corners.radius
                    radiusY: corners.radius
                    direction: PathArc.Counterclockwise
                }
                PathLine { x: 0; y: 0 }
            }
        }
    }
}
