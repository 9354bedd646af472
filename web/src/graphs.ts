// The result graphs against depth, side by side: deflection, moment, shear
// and net reaction, depth downward as in the desktop program. SVG, so they
// print sharp; the mouse wheel zooms the depth axis, a double click resets.
import type { ProblemResults } from './engine_types';

const SVG = 'http://www.w3.org/2000/svg';

function el<K extends keyof SVGElementTagNameMap>(name: K, attrs: Record<string, string | number>): SVGElementTagNameMap[K] {
  const e = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
  return e;
}

export function niceStep(span: number, intervals: number): number {
  const raw = span / intervals || 1;
  const p = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const m of [1, 2, 2.5, 5, 10]) if (m * p >= raw) return m * p;
  return 10 * p;
}

function label(v: number): string {
  return Math.abs(v) < 1e-12 ? '0' : Number(v.toPrecision(4)).toString();
}

export function graph(
  title: string,
  unit: string,
  depthUnit: string,
  depth: number[],
  values: number[],
  range: [number, number],
): SVGSVGElement {
  const w = 280, h = 520, left = 48, right = 12, top = 40, bottom = 36;
  const svg = el('svg', { viewBox: `0 0 ${w} ${h}`, class: 'graph', role: 'img', 'aria-label': title });
  let xmin = Math.min(0, ...values), xmax = Math.max(0, ...values);
  if (xmin === xmax) { xmin -= 1; xmax += 1; }
  const [dmin, dmax] = range;
  const X = (v: number) => left + ((v - xmin) / (xmax - xmin)) * (w - left - right);
  const Y = (d: number) => top + ((d - dmin) / (dmax - dmin || 1)) * (h - top - bottom);
  svg.append(el('rect', { x: left, y: top, width: w - left - right, height: h - top - bottom, class: 'frame' }));
  const xs = niceStep(xmax - xmin, 4);
  for (let v = Math.ceil(xmin / xs) * xs; v <= xmax + 1e-9 * xs; v += xs) {
    svg.append(el('line', { x1: X(v), x2: X(v), y1: top, y2: h - bottom, class: Math.abs(v) < xs * 1e-9 ? 'axis' : 'gridline' }));
    const t = el('text', { x: X(v), y: h - bottom + 14, class: 'tick', 'text-anchor': 'middle' });
    t.textContent = label(v);
    svg.append(t);
  }
  const ds = niceStep(dmax - dmin, 8);
  for (let d = Math.ceil(dmin / ds) * ds; d <= dmax + 1e-9 * ds; d += ds) {
    svg.append(el('line', { x1: left, x2: w - right, y1: Y(d), y2: Y(d), class: 'gridline' }));
    const t = el('text', { x: left - 4, y: Y(d) + 4, class: 'tick', 'text-anchor': 'end' });
    t.textContent = label(d);
    svg.append(t);
  }
  const clip = `clip-${Math.random().toString(36).slice(2)}`;
  const defs = el('defs', {});
  const cp = el('clipPath', { id: clip });
  cp.append(el('rect', { x: left, y: top, width: w - left - right, height: h - top - bottom }));
  defs.append(cp);
  svg.append(defs);
  const points = depth.map((d, i) => `${X(values[i]).toFixed(2)},${Y(d).toFixed(2)}`).join(' ');
  svg.append(el('polyline', { points, class: 'curve', 'clip-path': `url(#${clip})` }));
  const head = el('text', { x: w / 2, y: 16, class: 'title', 'text-anchor': 'middle' });
  head.textContent = title;
  const sub = el('text', { x: w / 2, y: 30, class: 'tick', 'text-anchor': 'middle' });
  sub.textContent = `(${unit}) against depth (${depthUnit})`;
  svg.append(head, sub);
  return svg;
}

export function drawGraphs(box: HTMLElement, p: ProblemResults): void {
  const depth = p.stations.map((s) => s[1]);
  const full: [number, number] = [Math.min(...depth), Math.max(...depth)];
  let range: [number, number] = full;
  const u = p.units;
  const draw = () => {
    box.replaceChildren(
      graph('Deflection', u.length, u.length, depth, p.stations.map((s) => s[2]), range),
      graph('Moment', u.moment, u.length, depth, p.stations.map((s) => s[4]), range),
      graph('Shear', u.force, u.length, depth, p.stations.map((s) => s[5]), range),
      graph('Net Reaction', u.lineLoad, u.length, depth, p.stations.map((s) => s[6]), range),
    );
  };
  box.onwheel = (e) => {
    e.preventDefault();
    const mid = (range[0] + range[1]) / 2;
    const half = ((range[1] - range[0]) / 2) * (e.deltaY < 0 ? 0.8 : 1.25);
    range = [Math.max(full[0], mid - half), Math.min(full[1], mid + half)];
    draw();
  };
  box.ondblclick = () => {
    range = full;
    draw();
  };
  draw();
}
