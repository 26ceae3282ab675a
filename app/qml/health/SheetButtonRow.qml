import QtQuick

// The sheet's buttons (SheetButton children) at the trailing edge, in their order. When they
// do not fit one line at full size their labels shrink; when they still do not fit they wrap
// onto more lines, the last button on the bottom line, each line at the trailing edge. A
// button wider than the whole line is cut to it and elides its label. Nothing leaves the row.
Item {
    id: row
    property real spacing: 20
    property real lineSpacing: 16

    readonly property var placement: arrange(row.width, row.LayoutMirroring.enabled)
    readonly property bool compact: placement.compact
    readonly property int lineCount: placement.lines

    implicitHeight: placement.height

    onPlacementChanged: apply()
    Component.onCompleted: apply()

    function shownButtons() {
        const shown = [];
        for (let i = 0; i < row.children.length; ++i) {
            const button = row.children[i];
            if (button.visible && button.fullWidth !== undefined)
                shown.push(button);
        }
        return shown;
    }

    function lineWidth(widths) {
        return widths.reduce((sum, width) => sum + width, 0) + Math.max(0, widths.length - 1) * row.spacing;
    }

    // {compact, lines, height, slots: [{button, x, y, width}]}, computed from the labels'
    // natural widths only, so placing the buttons never feeds back into it.
    function arrange(available, mirrored) {
        const shown = shownButtons();
        const compact = lineWidth(shown.map(b => b.fullWidth)) > available;
        const widths = shown.map(b => Math.min(compact ? b.compactWidth : b.fullWidth, available));

        // Filled from the last button backwards, so the last one ends the bottom line.
        const lines = [];
        let line = [];
        for (let i = shown.length - 1; i >= 0; --i) {
            if (line.length > 0 && lineWidth([widths[i]].concat(line.map(k => widths[k]))) > available) {
                lines.unshift(line);
                line = [];
            }
            line.unshift(i);
        }
        if (line.length > 0)
            lines.unshift(line);

        const slots = [];
        let height = 0;
        for (let l = 0; l < lines.length; ++l) {
            const y = l * (76 + row.lineSpacing);
            let right = available;
            for (let k = lines[l].length - 1; k >= 0; --k) {
                const index = lines[l][k];
                const x = right - widths[index];
                slots.push({button: shown[index], x: mirrored ? available - x - widths[index] : x, y: y,
                            width: widths[index]});
                right = x - row.spacing;
            }
            height = y + 76;
        }
        return {compact: compact, lines: lines.length, height: height, slots: slots};
    }

    function apply() {
        for (const slot of placement.slots) {
            slot.button.compact = placement.compact;
            slot.button.x = slot.x;
            slot.button.y = slot.y;
            slot.button.width = slot.width;
        }
    }
}
