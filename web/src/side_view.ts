// The side view of the wall as the engine's geometry draws it: device
// primitives for the area's size, drawn as SVG (sharp in print too).

export interface SidePrimitive {
  pen: number;
  kind: 'line' | 'polygon' | 'ellipse' | 'text';
  xy: Float64Array;
  text?: string;
  line?: number;
}

const SVG = 'http://www.w3.org/2000/svg';
const LINE_HEIGHT = 14;

function utf8(bytes: string): string {
  return new TextDecoder().decode(Uint8Array.from(bytes, (c) => c.charCodeAt(0)));
}

export function drawSideView(box: HTMLElement, items: SidePrimitive[], width: number, height: number): void {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.setAttribute('class', 'sideview');
  svg.setAttribute('role', 'img');
  svg.setAttribute('aria-label', 'Side view of the wall');
  for (const item of items) {
    const xy = item.xy;
    let e: SVGElement;
    if (item.kind === 'line') {
      e = document.createElementNS(SVG, 'line');
      e.setAttribute('x1', String(xy[0]));
      e.setAttribute('y1', String(xy[1]));
      e.setAttribute('x2', String(xy[2]));
      e.setAttribute('y2', String(xy[3]));
    } else if (item.kind === 'polygon') {
      e = document.createElementNS(SVG, 'polygon');
      const points: string[] = [];
      for (let i = 0; i + 1 < xy.length; i += 2) points.push(`${xy[i]},${xy[i + 1]}`);
      e.setAttribute('points', points.join(' '));
      e.setAttribute('class', 'filled');
    } else if (item.kind === 'ellipse') {
      e = document.createElementNS(SVG, 'ellipse');
      e.setAttribute('cx', String(xy[0]));
      e.setAttribute('cy', String(xy[1]));
      e.setAttribute('rx', String(xy[2]));
      e.setAttribute('ry', String(xy[3]));
    } else {
      e = document.createElementNS(SVG, 'text');
      e.setAttribute('x', String(xy[0]));
      e.setAttribute('y', String(xy[1] + ((item.line ?? 0) + 1) * LINE_HEIGHT - 3));
      e.textContent = utf8(item.text ?? '');
    }
    e.setAttribute('stroke-width', String(item.pen));
    svg.append(e);
  }
  box.replaceChildren(svg);
}
