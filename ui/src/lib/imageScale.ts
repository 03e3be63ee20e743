// Reads a picture file and redraws it as a JPEG data URL no larger than the given size,
// shared by the resume editor's avatar and the career profile's photo.
export interface Size {
  width: number;
  height: number;
}

// The longer side shrinks to the limit, the other in proportion (rounded); smaller images keep their size.
export function fitWithin(size: Size, limit: number): Size {
  const { width, height } = size;
  if (width > height && width > limit) return { width: limit, height: Math.round((height * limit) / width) };
  if (height >= width && height > limit) return { width: Math.round((width * limit) / height), height: limit };
  return { width, height };
}

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error('failed to read the file'));
    reader.readAsDataURL(file);
  });
}

function loadImage(source: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('the file is not a readable image'));
    image.src = source;
  });
}

export async function downscaleImage(file: Blob, limit: number, quality: number): Promise<string> {
  const image = await loadImage(await readAsDataUrl(file));
  const size = fitWithin({ width: image.naturalWidth, height: image.naturalHeight }, limit);
  const canvas = document.createElement('canvas');
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no 2D canvas is available');
  context.drawImage(image, 0, 0, size.width, size.height);
  return canvas.toDataURL('image/jpeg', quality);
}
