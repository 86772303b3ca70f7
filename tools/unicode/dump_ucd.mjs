// Writes to standard output, as one JSON object, the parts of the Unicode
// character data that gen_tables.py needs: the general categories of 9.0 as
// runs, the simple case mappings of 9.0 and 3.0, and the case foldings of 9.0.
// Usage: node dump_ucd.mjs [node_modules folder]  (default: ./node_modules)
import path from 'node:path';
import url from 'node:url';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const modules = path.resolve(process.argv[2] ?? path.join(here, 'node_modules'));
const load = (version, file) =>
    import(url.pathToFileURL(path.join(modules, '@unicode', `unicode-${version}`, file)).href)
        .then((m) => m.default);

// [first, last, category] runs over the whole code space.
function categoryRuns(map) {
    const runs = [];
    let run = null;
    for (let cp = 0; cp < 0x110000; ++cp) {
        const category = map.get(cp) ?? 'Unassigned';
        if (run && run[2] === category) run[1] = cp;
        else runs.push(run = [cp, cp, category]);
    }
    return runs;
}

// [source, target] pairs; targets given as strings become code points.
const pairs = (map) =>
    [...map.entries()].map(([k, v]) => [k, typeof v === 'string' ? v.codePointAt(0) : v]);

const out = { gc9: categoryRuns(await load('9.0.0', 'General_Category/index.mjs')) };
for (const version of ['3.0.0', '9.0.0'])
    for (const kind of ['Uppercase', 'Lowercase'])
        out[`${kind}_${version}`] =
            pairs(await load(version, `Simple_Case_Mapping/${kind}/code-points.mjs`));
for (const status of ['C', 'S', 'T'])
    out[`Fold${status}_9.0.0`] = pairs(await load('9.0.0', `Case_Folding/${status}/code-points.mjs`));
process.stdout.write(JSON.stringify(out));
