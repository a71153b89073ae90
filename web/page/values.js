// How the page writes a value for a learner.

const ESCAPES = { '\\': '\\\\', '"': '\\"', '\n': '\\n', '\t': '\\t', '\r': '\\r' };

// A string as a script would write it, so that "12" does not pass for the number 12.
export function quoted(text) {
  return `"${text.replace(/[\\"\n\t\r]/g, (c) => ESCAPES[c])}"`;
}

// A count as the page writes it everywhere, the gutter's included: digits grouped by
// thousands, "49,999".
export const grouped = (n) => n.toLocaleString('en');

// A count of things: "1 error", "2,000 lines".
export const counted = (n, word) => `${grouped(n)} ${word}${n === 1 ? '' : 's'}`;

const SUPERSCRIPTS = { '-': '⁻', 0: '⁰', 1: '¹', 2: '²', 3: '³', 4: '⁴', 5: '⁵', 6: '⁶', 7: '⁷', 8: '⁸', 9: '⁹' };
// The longest plain form written out: past it, a number is described by its digits' places.
const PLAIN_CHARS = 24;

// A number in exponent form as print writes it (at most six digits before the "e"), apart
// from the words around it.
const EXPONENT_FORM = /(?<![\w.+-])(-?)(\d)(?:\.(\d+))?e([+-]\d+)(?![\w.])/;

// The first number in exponent form in text, read out for a learner from its printed digits
// alone: "1.15762e+06 means 1.15762 × 10⁶, about 1,157,620" ("about": print keeps six digits
// of a number); '' when there is none.
export function exponentNote(text) {
  const found = EXPONENT_FORM.exec(text);
  if (!found) return '';
  const [written, sign, first, rest = '', power] = found;
  const exponent = Number(power);
  const superscript = [...String(exponent)].map((c) => SUPERSCRIPTS[c]).join('');
  const means = `${written} means ${sign}${first}${rest ? `.${rest}` : ''} × 10${superscript}`;
  const plain = plainForm(sign, first + rest, exponent + 1);
  if (plain.length <= PLAIN_CHARS) return `${means}, about ${plain}`;
  return exponent > 0 ? `${means}, a number with ${grouped(exponent + 1)} digits before the point`
    : `${means}: its first digit comes ${grouped(-exponent)} places after the point`;
}

// The digits with the point after the first `whole` of them (zeros added on either side),
// the whole part grouped by thousands: plainForm('', '115762', 7) is "1,157,620".
function plainForm(sign, digits, whole) {
  if (whole <= 0) return `${sign}0.${'0'.repeat(-whole)}${digits}`;
  const integer = digits.slice(0, whole).padEnd(whole, '0').replace(/\B(?=(\d{3})+$)/g, ',');
  const fraction = digits.slice(whole);
  return `${sign}${integer}${fraction ? `.${fraction}` : ''}`;
}
