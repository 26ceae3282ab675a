import QtQuick
import QtQuick.Shapes

// A rectangle with rounded top corners and square bottom corners, filled and outlined.
Shape {
    id: shape
    property real r: 28
    property color fillColor: "transparent"
    property color strokeColor: "transparent"
    property real strokeWidth: 0

    ShapePath {
        fillColor: shape.fillColor
        strokeColor: shape.strokeColor
        strokeWidth: shape.strokeWidth > 0 ? shape.strokeWidth : -1
        startX: 0
        startY: shape.height
        PathLine { x: 0; y: shape.r }
        PathArc {
            x: shape.r
            y: 0
            radiusX: shape.r
            radiusY: shape.r
        }
        PathLine { x: shape.width - shape.r; y: 0 }
        PathArc {
            x: shape.width
            y: shape.r
            radiusX: shape.r
            radiusY: shape.r
        }
        PathLine { x: shape.width; y: shape.height }
        PathLine { x: 0; y: shape.height }
    }
}
