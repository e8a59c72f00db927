// Validates the glTF files named on the command line with the Khronos validator and prints
// one JSON line per file: {"file", "errors", "warnings", "triangles", "messages": [{code,
// severity, message, pointer}]}. Usage: node validate-gltf.js VALIDATOR_DIR FILE...
'use strict';
const fs = require('fs');
const path = require('path');

const validator = require(path.resolve(process.argv[2]));
const files = process.argv.slice(3);
const severities = ['error', 'warning', 'info', 'hint'];

async function validate(file) {
    const bytes = new Uint8Array(fs.readFileSync(file));
    const dir = path.dirname(file);
    const report = await validator.validateBytes(bytes, {
        uri: path.basename(file),
        maxIssues: 100,
        // The .bin and the images of a .gltf are read from beside it.
        externalResourceFunction: (uri) =>
            new Promise((resolve, reject) => {
                fs.readFile(path.join(dir, decodeURIComponent(uri)), (err, data) =>
                    err ? reject(err.toString()) : resolve(new Uint8Array(data)));
            }),
    });
    return {
        file,
        errors: report.issues.numErrors,
        warnings: report.issues.numWarnings,
        // The validator's own count, over the meshes (each once, not each use).
        triangles: report.info ? report.info.totalTriangleCount : -1,
        messages: report.issues.messages.map((m) => ({
            code: m.code,
            severity: severities[m.severity] || String(m.severity),
            message: m.message,
            pointer: m.pointer || '',
        })),
    };
}

(async () => {
    for (const file of files) {
        try {
            console.log(JSON.stringify(await validate(file)));
        } catch (e) {
            console.log(JSON.stringify({file, errors: 1, warnings: 0,
                messages: [{code: 'UNREADABLE', severity: 'error', message: String(e)}]}));
        }
    }
})();
