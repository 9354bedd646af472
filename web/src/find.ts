// Marks every occurrence of `needle` in a text block and scrolls to the
// `current`-th (modulo the count). Returns the count.
export function findAll(pre: HTMLElement, needle: string, current: number): number {
  const text = pre.textContent ?? '';
  pre.textContent = text;
  if (!needle) return 0;
  const lower = text.toLowerCase();
  const want = needle.toLowerCase();
  const parts: (string | HTMLElement)[] = [];
  let from = 0;
  let count = 0;
  for (let at = lower.indexOf(want); at >= 0; at = lower.indexOf(want, at + want.length)) {
    parts.push(text.slice(from, at));
    const mark = document.createElement('mark');
    mark.textContent = text.slice(at, at + want.length);
    parts.push(mark);
    from = at + want.length;
    ++count;
  }
  if (!count) return 0;
  parts.push(text.slice(from));
  pre.replaceChildren(...parts);
  const marks = pre.querySelectorAll('mark');
  const target = marks[current % count];
  target.classList.add('current');
  target.scrollIntoView({ block: 'center' });
  return count;
}
