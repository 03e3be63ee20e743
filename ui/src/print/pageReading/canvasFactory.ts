// The canvases pages are drawn on, and their PNG bytes. A factory so the reader does not depend
// on the page's document directly.

export interface PageCanvas {
  canvasContext: CanvasRenderingContext2D;
  toPng(): Promise<Uint8Array>;
}

export interface PdfCanvasFactory {
  createPageCanvas(width: number, height: number): PageCanvas;
}

export const browserCanvasFactory: PdfCanvasFactory = {
  createPageCanvas(width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const canvasContext = canvas.getContext('2d');
    if (!canvasContext) throw new Error('createPageCanvas: 浏览器无法创建 2D 画布上下文');
    return {
      canvasContext,
      toPng: () =>
        new Promise<Uint8Array>((resolve, reject) => {
          canvas.toBlob((blob) => {
            if (!blob) {
              reject(new Error('toPng: canvas.toBlob 返回空，可能内存不足'));
              return;
            }
            blob.arrayBuffer().then((buffer) => resolve(new Uint8Array(buffer)), reject);
          }, 'image/png');
        }),
    };
  },
};
